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

// UTF-16 for records that cross to the host or to peers.
namespace common {
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);
}  // namespace common
