/*
 * Both searches share one template, which tests each character with IsControlCharacter and turns
 * the iterator it stops at into an index, or npos at the end.
 */
#include "common/control_characters.h"

#include <algorithm>
#include <type_traits>

namespace common {
namespace {

template <typename Char>
std::size_t FindIn(std::basic_string_view<Char> text) {
  const auto found = std::find_if(text.begin(), text.end(), [](Char c) {
    // Made unsigned first, so that 0xC3 does not widen to 0xFFFFFFC3 where char is signed.
    return IsControlCharacter(static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(c)));
  });
  return found == text.end() ? std::basic_string_view<Char>::npos
                             : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

bool IsControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F; }

std::size_t FindControlCharacter(std::wstring_view text) { return FindIn(text); }

std::size_t FindControlCharacter(std::string_view text) { return FindIn(text); }

}  // namespace common
