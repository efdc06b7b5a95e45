// The characters an XML 1.0 document can hold: tab, line feed, carriage
// return, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF. A
// settings file holding any other is no longer a document that other XML
// readers accept, so such text is refused before it is stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

bool IsXmlCharacter(char32_t c);

// The position of the first character of `text` that XML 1.0 cannot hold,
// or npos. wchar_t is UTF-32 here: a surrogate (D800 to DFFF) is one left
// unpaired, and is refused too.
std::size_t FindNonXmlCharacter(std::wstring_view text);

// "U+0001", "U+FFFE": how a refusal names the character.
std::string CharacterCode(wchar_t c);

}  // namespace common
