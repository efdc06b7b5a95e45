// The user ids the host is given on its command line.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr std::wstring_view kDefaultUidSuffix = L"@norvo.example/desktop";

// "501" becomes "501@norvo.example/desktop"; an id with '@' is kept as given.
std::wstring FullUserId(std::wstring_view uid);

// The short id names the user's folder inside the data folder, so it must
// stay a single path component. Empty when usable, else the reason.
std::string CheckShortUserId(std::wstring_view shortUid);

}  // namespace host
