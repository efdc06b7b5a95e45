// The host's contact tree, as the client's NVUnit library shapes it.
#pragma once

namespace qlm {

struct ContactInfo {
  const wchar_t* uid;
  const wchar_t* displayName;
  int relation1;
  int relation2;
};

}  // namespace qlm

namespace TamselUNIT {

class CTSTree {
 public:
  // Walks the tree: the node after `previous` (nullptr for the first one).
  virtual CTSTree* GetNextNode(CTSTree* previous, int reserved, int depth) = 0;
  virtual bool IsRoot() = 0;
  // For `which` 1 a `const qlm::ContactInfo*`; `none` is unused.
  virtual void* GetAttribute(int which, void* none) = 0;

 protected:
  ~CTSTree() = default;
};

}  // namespace TamselUNIT
