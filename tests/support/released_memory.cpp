#include "support/released_memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>
#include <utility>

#include "support/process_memory.h"

namespace qlm_test {
namespace {

std::atomic<const std::vector<unsigned char>*> watched{nullptr};
std::atomic<int> holding{0};

bool Holds(const unsigned char* block, std::size_t size, const std::vector<unsigned char>& masked) {
  if (size < masked.size()) return false;
  for (std::size_t at = 0; at + masked.size() <= size; ++at) {
    std::size_t i = 0;
    while (i < masked.size() && (block[at + i] ^ kMemoryMask) == masked[i]) ++i;
    if (i == masked.size()) return true;
  }
  return false;
}

void Check(void* block) {
  const std::vector<unsigned char>* masked = watched.load();
  if (masked == nullptr || block == nullptr) return;
  if (Holds(static_cast<const unsigned char*>(block), malloc_usable_size(block), *masked))
    ++holding;
}

void* ParserAllocate(std::size_t size) { return std::malloc(size); }
void ParserDeallocate(void* block) {
  Check(block);
  std::free(block);
}

}  // namespace

ReleasedMemoryWatch::ReleasedMemoryWatch(std::vector<unsigned char> masked)
    : masked_(std::move(masked)) {
  holding = 0;
  // pugixml's default allocation is malloc too, so blocks it made before
  // the watch are released here alike.
  pugi::set_memory_management_functions(ParserAllocate, ParserDeallocate);
  watched = &masked_;
}

ReleasedMemoryWatch::~ReleasedMemoryWatch() { watched = nullptr; }

int ReleasedMemoryWatch::releasesHoldingTheSecret() const { return holding.load(); }

}  // namespace qlm_test

// The replaceable allocation functions on malloc, so that every release can
// be looked at; the other forms of the library call these.
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  qlm_test::Check(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  qlm_test::Check(block);
  std::free(block);
}
