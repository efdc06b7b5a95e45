// Control characters: U+0000 to U+001F and DEL (U+007F). Text that becomes
// part of a protocol line (a proxy user name or password in a request's
// header) must hold none: CR and LF would end the line and start one of the
// sender's choosing, NUL would cut it.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

bool IsControlCharacter(char32_t c);

// The position of the first control character of `text`, or npos. The 8-bit
// form looks at bytes (UTF-8 holds them only as themselves).
std::size_t FindControlCharacter(std::wstring_view text);
std::size_t FindControlCharacter(std::string_view text);

inline bool HoldsControlCharacter(std::wstring_view text) {
  return FindControlCharacter(text) != std::wstring_view::npos;
}

}  // namespace common
