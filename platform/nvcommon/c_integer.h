// Decimal text read as C's strtol reads it: leading blanks, a sign, digits;
// text without digits is 0, and values beyond int are clamped.
#pragma once

#include <string_view>

namespace nvcommon {

int ParseCInteger(std::wstring_view text);

}  // namespace nvcommon
