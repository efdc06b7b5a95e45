// A user id as a person typed it into a list (the white list, the black
// list, the host's block command): the spaces around it are not part of it,
// so "  1234  " and "1234" are one entry.
#pragma once

#include <string>
#include <string_view>

namespace nvcommon {

// `typed` without the white space before and after it (ASCII white space
// and the ideographic space of East Asian input methods).
std::wstring TrimTypedUserId(std::wstring_view typed);

}  // namespace nvcommon
