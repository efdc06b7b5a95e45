// INI files with Windows profile semantics: section and key names compared
// without regard to case, values trimmed, the default when absent, the copy
// cut to the room given (room counts characters without the terminator).
#pragma once

#include <string>
#include <string_view>

namespace os {

std::wstring ReadProfileString(const std::string& path, std::wstring_view section,
                               std::wstring_view key, std::wstring_view defaultValue,
                               std::size_t room = 1023);
// Leading decimal digits with an optional sign, as GetPrivateProfileInt; the
// default when the entry is absent.
int ReadProfileInt(const std::string& path, std::wstring_view section, std::wstring_view key,
                   int defaultValue);

// The same over bytes, for tests and fuzzing.
std::wstring ParseProfileString(std::string_view iniText, std::wstring_view section,
                                std::wstring_view key, std::wstring_view defaultValue,
                                std::size_t room = 1023);

}  // namespace os
