// How the host shows setting values: secrets never appear in its output.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `value` as UTF-8, or "***" for a non-empty value of a key of the password
// kind (an empty one stays empty, so it shows that none is set).
std::string DisplayValue(std::wstring_view key, std::wstring_view value);

// "KEY=VALUE" with DisplayValue.
std::string DisplayEntry(std::wstring_view key, std::wstring_view value);

}  // namespace host
