// A deciphered text kept between saves: held XOR a random pad of its own,
// never as it is, so that no copy of it lies in memory for a scan or a core
// dump to find; the pad and the masked bytes are wiped when they go.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/secure_wipe.h"

// Makes `pad` cover `size` bytes with random ones; what it covered stays
// as it was. False when the random source fails.
bool GrowRandomPad(common::SecretBytes& pad, std::size_t size);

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
