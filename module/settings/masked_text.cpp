#include "settings/masked_text.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// `size` bytes of `a` XOR `b` into `out`, a word at a time.
void Xor(const char* a, const char* b, char* out, std::size_t size) {
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    x ^= y;
    std::memcpy(out + i, &x, sizeof x);
  }
  for (; i < size; ++i) out[i] = static_cast<char>(a[i] ^ b[i]);
}

}  // namespace

bool GrowRandomPad(common::SecretBytes& pad, std::size_t size) {
  const std::size_t had = pad.size();
  if (had >= size) return true;
  pad.resize(std::max(size, had * 2));
  return RAND_bytes(reinterpret_cast<unsigned char*>(pad.data() + had),
                    static_cast<int>(pad.size() - had)) == 1;
}

bool MaskedText::Keep(std::string_view plain) {
  kept_ = false;
  if (!GrowRandomPad(pad_, plain.size())) {
    Forget();
    return false;
  }
  masked_.resize(plain.size());
  Xor(plain.data(), pad_.data(), masked_.data(), plain.size());
  kept_ = true;
  return true;
}

void MaskedText::Forget() {
  common::Release(masked_);
  common::Release(pad_);
  kept_ = false;
}

void MaskedText::AppendRevealed(std::size_t begin, std::size_t end,
                                common::SecretBytes& plain) const {
  const std::size_t at = plain.size();
  plain.resize(at + (end - begin));
  Xor(masked_.data() + begin, pad_.data() + begin, plain.data() + at, end - begin);
}

bool MaskedText::Matches(std::string_view plain) const {
  return kept_ && plain.size() == masked_.size() &&
         MasksTo(plain.data(), pad_.data(), masked_.data(), plain.size());
}
