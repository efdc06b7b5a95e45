// Passwords in memory: cleared before their buffers are released, so a
// later allocation or a core dump does not reveal them, and compared in a
// time that does not depend on where they differ.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Overwrites `size` bytes at `data` in a way the compiler cannot drop.
void WipeMemory(void* data, std::size_t size);
// The same for text: `size` bytes at `data` become NULs.
void SecureWipe(char* data, std::size_t size);

// Overwrites the whole capacity of `text`, then empties it.
void SecureWipe(std::wstring& text);
void SecureWipe(std::string& text);

// Whether `a` and `b` are equal; for texts of one length, the time taken does
// not tell how many leading characters match.
bool ConstantTimeEquals(std::wstring_view a, std::wstring_view b);

// An allocator that wipes every block it gives back, so that a container
// of secrets leaves nothing behind when it grows or dies.
template <typename T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept {
    WipeMemory(block, count * sizeof(T));
    ::operator delete(block);
  }
  template <typename U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

// Bytes of a deciphered document: wiped when released, growth included.
// A vector rather than a string: no short text is kept inside the object,
// where no allocator would see it.
using SecretBytes = std::vector<char, WipingAllocator<char>>;

inline std::string_view View(const SecretBytes& bytes) {
  return std::string_view(bytes.data(), bytes.size());
}

// Gives the block of `bytes` back, so that the allocator wipes it; clear()
// would keep it.
inline void Release(SecretBytes& bytes) { SecretBytes().swap(bytes); }

}  // namespace common
