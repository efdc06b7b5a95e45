// How the host shows setting values: secrets never appear in its output.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` as UTF-8 on one line: a backslash becomes \\, line feed, carriage
// return and tab \n, \r and \t, any other control character \xHH (C0 and
// DEL) or \u00HH (C1), so a value can never start a line of its own.
std::string DisplayText(std::wstring_view text);

// DisplayText of `value`, or "***" for a non-empty value of a key of the
// password kind (an empty one stays empty, so it shows that none is set).
std::string DisplayValue(std::wstring_view key, std::wstring_view value);

// "KEY=VALUE", both shown with DisplayText (and the value with DisplayValue).
std::string DisplayEntry(std::wstring_view key, std::wstring_view value);

}  // namespace host
