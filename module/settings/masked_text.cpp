#include "settings/masked_text.h"

#include <openssl/rand.h>

#include <algorithm>

bool MaskedText::Keep(std::string_view plain) {
  kept_ = false;
  const std::size_t had = pad_.size();
  if (had < plain.size()) {
    // What the pad covered stays as it was; it only grows.
    pad_.resize(std::max(plain.size(), had * 2));
    if (RAND_bytes(reinterpret_cast<unsigned char*>(pad_.data() + had),
                   static_cast<int>(pad_.size() - had)) != 1) {
      Forget();
      return false;
    }
  }
  masked_.resize(plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) masked_[i] = static_cast<char>(plain[i] ^ pad_[i]);
  kept_ = true;
  return true;
}

void MaskedText::Forget() {
  // Released, so that the allocator wipes them; clear() would keep them.
  common::SecretBytes().swap(masked_);
  common::SecretBytes().swap(pad_);
  kept_ = false;
}

void MaskedText::Reveal(common::SecretBytes& plain) const {
  plain.resize(masked_.size());
  for (std::size_t i = 0; i < masked_.size(); ++i)
    plain[i] = static_cast<char>(masked_[i] ^ pad_[i]);
}
