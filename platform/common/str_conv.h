// Conversions between wide text (UTF-32 here) and 8-bit text (UTF-8, which
// is also the platform's "ANSI" and thread code page). Invalid input is
// replaced with U+FFFD, never a crash.
#pragma once

#include <string>
#include <string_view>

class CStrConv {
 public:
  static std::string unicode_2_utf8(std::wstring_view text);
  static std::wstring utf8_2_unicode(std::string_view text);
};

namespace common {

// The decimal digits of `number`, a '-' before them when `negative`: what
// std::to_string and std::to_wstring write, without the printf the wide one
// goes through (code a host may not have touched, paid in page faults).
template <typename Char>
std::basic_string<Char> DecimalText(unsigned long long number, bool negative) {
  Char digits[24];
  Char* first = digits + sizeof digits / sizeof digits[0];
  Char* const last = first;
  do {
    *--first = static_cast<Char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  if (negative) *--first = '-';
  return std::basic_string<Char>(first, last);
}

template <typename Char>
std::basic_string<Char> DecimalText(long long number) {
  // Through unsigned: the most negative number has no positive twin.
  const auto magnitude = static_cast<unsigned long long>(number);
  return DecimalText<Char>(number < 0 ? 0 - magnitude : magnitude, number < 0);
}

// Appends the UTF-8 form of `text` to `out` (a container of char), invalid
// characters replaced as unicode_2_utf8 does, with no text of its own in
// between: a secret goes only where the caller keeps it.
template <typename Bytes>
void AppendUtf8(std::wstring_view text, Bytes& out) {
  for (wchar_t wide : text) {
    char32_t c = static_cast<char32_t>(wide);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

// UTF-16 for records that cross to the host or to peers.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);
}  // namespace common
