#include "nvcommon/c_integer.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace nvcommon {

int ParseCInteger(std::wstring_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  long long number = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    // Saturates just past the int range, so long digit runs cannot overflow.
    number = std::min<long long>(number * 10 + (text[at] - L'0'), 1LL + INT_MAX);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

}  // namespace nvcommon
