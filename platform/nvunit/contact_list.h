// A contact tree the host can hand out as "data_core" answers it: a root
// node, then one node per contact in the order given. The list owns its
// nodes; the pointers it gives stay valid until it is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nvunit/contact_tree.h"

namespace nvunit {

struct Contact {
  std::wstring uid;
  std::wstring displayName;
  int relation1 = 0;
  int relation2 = 0;

  bool operator==(const Contact&) const = default;
};

class ContactList {
 public:
  explicit ContactList(const std::vector<Contact>& contacts = {});
  ~ContactList();
  ContactList(const ContactList&) = delete;
  ContactList& operator=(const ContactList&) = delete;

  TamselUNIT::CTSTree* root();
  // The first node whose uid equals `uid` exactly, or nullptr.
  TamselUNIT::CTSTree* Find(std::wstring_view uid);
  std::size_t size() const;

 private:
  class Node;
  std::vector<std::unique_ptr<Node>> nodes_;  // the root first
};

}  // namespace nvunit
