// Watches what this process gives back to the allocator: while a watch is
// armed, every block released through operator delete or through pugixml's
// deallocation is looked through for a secret before it goes, so that a
// buffer released without its wipe is caught however the allocator reuses
// it afterwards. The secret is given masked (see process_memory.h).
//
// released_memory.cpp replaces the global operator new and delete: link it
// into its own test program only.
#pragma once

#include <vector>

namespace qlm_test {

class ReleasedMemoryWatch {
 public:
  explicit ReleasedMemoryWatch(std::vector<unsigned char> masked);
  ~ReleasedMemoryWatch();
  ReleasedMemoryWatch(const ReleasedMemoryWatch&) = delete;
  ReleasedMemoryWatch& operator=(const ReleasedMemoryWatch&) = delete;

  // Blocks released so far that held the secret.
  int releasesHoldingTheSecret() const;

 private:
  std::vector<unsigned char> masked_;
};

}  // namespace qlm_test
