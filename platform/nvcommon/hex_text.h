// Bytes as hexadecimal text and back, for the ciphers' text forms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nvcommon {

enum class HexCase { kLower, kUpper };

// 0 to 15 for a hex digit of either case, else -1.
int HexDigitValue(char c);

std::string ToHex(std::string_view bytes, HexCase letters = HexCase::kLower);
// The `size` bytes at `bytes` as 2 * `size` lower-case digits at `digits`.
void WriteLowerHex(const unsigned char* bytes, std::size_t size, char* digits);
// Either letter case is accepted; nullopt for an odd length or a non-hex character.
std::optional<std::string> FromHex(std::string_view hex);

}  // namespace nvcommon
