// A deciphered text kept between saves: held XOR a random pad of its own,
// never as it is, so that no copy of it lies in memory for a scan or a core
// dump to find; the pad and the masked bytes are wiped when they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/secure_wipe.h"

// Makes `pad` cover `size` bytes with random ones; what it covered stays
// as it was. False when the random source fails.
bool GrowRandomPad(common::SecretBytes& pad, std::size_t size);

// Whether `size` bytes of `plain` XOR `pad` are those of `masked`, told a
// word at a time: a masked word is unmasked only in a register.
inline bool MasksTo(const char* plain, const char* pad, const char* masked, std::size_t size) {
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
    std::uint64_t p = 0;
    std::uint64_t q = 0;
    std::uint64_t m = 0;
    std::memcpy(&p, plain + i, sizeof p);
    std::memcpy(&q, pad + i, sizeof q);
    std::memcpy(&m, masked + i, sizeof m);
    if ((p ^ q) != m) return false;
  }
  for (; i < size; ++i)
    if ((plain[i] ^ pad[i]) != masked[i]) return false;
  return true;
}

class MaskedText {
 public:
  MaskedText() = default;
  MaskedText(const MaskedText&) = delete;
  MaskedText& operator=(const MaskedText&) = delete;

  // Keeps `plain` in place of what was kept; false, with nothing kept,
  // when the random source fails.
  bool Keep(std::string_view plain);
  void Forget();
  bool kept() const { return kept_; }
  std::size_t size() const { return masked_.size(); }
  // Whether `plain` is the kept text, told without unmasking it anywhere.
  bool Matches(std::string_view plain) const;
  // Appends the bytes [begin, end) of the kept text to `plain`.
  void AppendRevealed(std::size_t begin, std::size_t end, common::SecretBytes& plain) const;

 private:
  common::SecretBytes pad_;
  common::SecretBytes masked_;
  bool kept_ = false;
};
