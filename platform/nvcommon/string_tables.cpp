#include "nvcommon/string_tables.h"

#include <ini.h>

#include <string>

#include "common/str_conv.h"

namespace nvcommon {
namespace {

// inih's options are process-wide variables; these are the values the
// profile reader sets too, so the two readers never disagree. Texts may
// hold ';' and need long lines.
void ConfigureInih() {
  static const bool configured = [] {
    ini_allow_inline_comments = false;
    ini_allow_multiline = false;
    ini_use_stack = false;
    ini_initial_alloc = 65536;
    ini_max_line = 65536;
    return true;
  }();
  (void)configured;
}

std::wstring Unescape(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    if (value[i] == '\\' && (next == 'n' || next == 't' || next == '\\')) {
      text += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
      ++i;
    } else {
      text += value[i];
    }
  }
  return CStrConv::utf8_2_unicode(text);
}

int OnEntry(void* user, const char* section, const char* name, const char* value) {
  auto& tables = *static_cast<StringTables*>(user);
  const std::string_view sectionName(section);
  auto* table = sectionName == "Strings" ? &tables.strings
                : sectionName == "Links" ? &tables.links
                                         : nullptr;
  if (table != nullptr) table->try_emplace(name, Unescape(value));
  return 1;
}

}  // namespace

StringTables ParseStringTables(std::string_view iniText) {
  ConfigureInih();
  StringTables tables;
  // inih reads up to a NUL; what follows one is not part of the table.
  const std::string text(iniText.substr(0, iniText.find('\0')));
  ini_parse_string(text.c_str(), OnEntry, &tables);
  return tables;
}

}  // namespace nvcommon
