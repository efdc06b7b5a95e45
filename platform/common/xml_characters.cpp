/*
 * Tests code points against the XML 1.0 ranges, finds the first one in a text that falls outside
 * them, and formats a character's code for a message.
 */
#include "common/xml_characters.h"

#include <algorithm>
#include <cstdio>

namespace common {

bool IsXmlCharacter(char32_t c) {
  if (c < 0x20) return c == U'\t' || c == U'\n' || c == U'\r';
  if (c <= 0xD7FF) return true;
  if (c < 0xE000) return false;
  if (c <= 0xFFFD) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

std::size_t FindNonXmlCharacter(std::wstring_view text) {
  const auto found = std::find_if(text.begin(), text.end(), [](wchar_t c) {
    const auto code = static_cast<char32_t>(c);
    // Nearly every character is plain text; only the rest takes the full rule.
    if (code >= 0x20 && code < 0xD800) return false;
    return !IsXmlCharacter(code);
  });
  return found == text.end() ? std::wstring_view::npos
                             : static_cast<std::size_t>(found - text.begin());
}

std::string CharacterCode(wchar_t c) {
  // Four digits are a minimum: the longest result, "U+FFFFFFFF", takes 11 bytes with its NUL and
  // fits.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<char32_t>(c)));
  return code;
}

}  // namespace common
