#include "nvcommon/hex_text.h"

#include <array>
#include <cstring>

namespace nvcommon {
namespace {

// The two digits of every byte, so that a byte costs one copy.
using DigitPairs = std::array<char, 512>;

constexpr DigitPairs MakeDigitPairs(const char* digits) {
  DigitPairs pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    pairs[byte * 2] = digits[byte >> 4];
    pairs[byte * 2 + 1] = digits[byte & 0x0F];
  }
  return pairs;
}

constexpr DigitPairs kLowerPairs = MakeDigitPairs("0123456789abcdef");
constexpr DigitPairs kUpperPairs = MakeDigitPairs("0123456789ABCDEF");

void WriteHex(const DigitPairs& pairs, const unsigned char* bytes, std::size_t size, char* digits) {
  for (std::size_t i = 0; i < size; ++i) std::memcpy(digits + i * 2, &pairs[bytes[i] * 2u], 2);
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ToHex(std::string_view bytes, HexCase letters) {
  std::string hex(bytes.size() * 2, '\0');
  WriteHex(letters == HexCase::kUpper ? kUpperPairs : kLowerPairs,
           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), hex.data());
  return hex;
}

void WriteLowerHex(const unsigned char* bytes, std::size_t size, char* digits) {
  WriteHex(kLowerPairs, bytes, size, digits);
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "4F", high is 4 and low is 15, giving 64 + 15 = 0x4F.
    bytes.push_back(static_cast<char>((high << 4) | low));
  }
  return bytes;
}

}  // namespace nvcommon
