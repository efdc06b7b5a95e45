// The format of the host's string tables, resources/strings/<lang>.ini:
// UTF-8 INI text with a section [Strings] (resource key = text) and a
// section [Links] (link key = address). Unlike profile files, names are
// compared exactly (letter case counts), values keep their quotes and ';',
// and in a value "\n" is a line break, "\t" a tab and "\\" a backslash.
// The first occurrence of a name wins.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace nvcommon {

struct StringTables {
  std::map<std::string, std::wstring, std::less<>> strings;
  std::map<std::string, std::wstring, std::less<>> links;
};

StringTables ParseStringTables(std::string_view iniText);

}  // namespace nvcommon
