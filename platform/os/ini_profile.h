// INI files with Windows profile semantics: section and key names compared
// without regard to case, values trimmed and stripped of one pair of
// surrounding quotes (" or '), a ';' inside a value kept, the first of a
// duplicated key taken, the default (without trailing blanks) when absent,
// the copy cut to the room given (room counts characters without the
// terminator). Text is UTF-8, a byte-order mark is skipped, invalid bytes
// become U+FFFD. A missing or unreadable file reads as all defaults.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace os {

// A profile read and parsed once for many lookups, each answered as the
// functions below answer it.
class Profile {
 public:
  explicit Profile(std::string_view iniText);
  // A missing or unreadable file is an empty profile.
  static Profile Read(const std::string& path);

  std::wstring String(std::wstring_view section, std::wstring_view key,
                      std::wstring_view defaultValue, std::size_t room = 1023) const;
  int Int(std::wstring_view section, std::wstring_view key, int defaultValue) const;

 private:
  const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;
  // By section and key name, lower case.
  std::map<std::wstring, std::wstring> entries_;
};

std::wstring ReadProfileString(const std::string& path, std::wstring_view section,
                               std::wstring_view key, std::wstring_view defaultValue,
                               std::size_t room = 1023);
// Leading decimal digits with an optional sign, as GetPrivateProfileInt (0
// when there are none, clamped to int); the default when the entry is absent
// or empty.
int ReadProfileInt(const std::string& path, std::wstring_view section, std::wstring_view key,
                   int defaultValue);

// The same over bytes, for tests and fuzzing.
std::wstring ParseProfileString(std::string_view iniText, std::wstring_view section,
                                std::wstring_view key, std::wstring_view defaultValue,
                                std::size_t room = 1023);

}  // namespace os
