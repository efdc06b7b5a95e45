// Bytes as hexadecimal text and back, for the ciphers' text forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nvcommon {

enum class HexCase { kLower, kUpper };

// 0 to 15 for a hex digit of either case, else -1.
int HexDigitValue(char c);

std::string ToHex(std::string_view bytes, HexCase letters = HexCase::kLower);
// Either letter case is accepted; nullopt for an odd length or a non-hex character.
std::optional<std::string> FromHex(std::string_view hex);

}  // namespace nvcommon
