/*
 * Turns wide text into a single line of UTF-8. DisplayText asks NamedEscape for each character and
 * then NumberedEscape, and what neither claims is gathered and converted in runs. DisplayEntry
 * sends the key through DisplayText and the value through DisplayValue, which masks before any
 * text is converted.
 */
#include "commands/value_display.h"

#include <cstdio>
#include <optional>

#include "common/str_conv.h"
#include "nvcommon/setting_catalogue.h"

namespace host {
namespace {

// The backslash is escaped too, so that a typed backslash and n cannot be taken for a line feed.
const char* NamedEscape(wchar_t ch) {
  switch (ch) {
    case L'\\':
      return "\\\\";
    case L'\n':
      return "\\n";
    case L'\r':
      return "\\r";
    case L'\t':
      return "\\t";
    default:
      return nullptr;
  }
}

// C0 controls and DEL as \xHH, C1 controls as \u00HH; nullopt for the rest.
std::optional<std::string> NumberedEscape(wchar_t ch) {
  const auto code = static_cast<unsigned>(ch);
  const bool c1 = code >= 0x80 && code <= 0x9F;
  if (code >= 0x20 && code != 0x7F && !c1) return std::nullopt;
  char escape[8];
  std::snprintf(escape, sizeof escape, c1 ? "\\u%04X" : "\\x%02X", code);
  return std::string(escape);
}

}  // namespace

std::string DisplayText(std::wstring_view text) {
  std::string shown;
  std::wstring plain;  // converted in runs
  for (wchar_t ch : text) {
    const char* named = NamedEscape(ch);
    std::optional<std::string> numbered = named != nullptr ? std::nullopt : NumberedEscape(ch);
    if (named == nullptr && !numbered) {
      plain += ch;
      continue;
    }
    // The pending run goes out before the escape to keep the order. For a, tab, b: "a" is
    // converted here, "\t" follows, and "b" is added at the return.
    shown += CStrConv::unicode_2_utf8(plain);
    plain.clear();
    shown += named != nullptr ? std::string(named) : *numbered;
  }
  return shown + CStrConv::unicode_2_utf8(plain);
}

std::string DisplayValue(std::wstring_view key, std::wstring_view value) {
  if (!value.empty() && nvcommon::IsPasswordKey(key)) return "***";
  return DisplayText(value);
}

std::string DisplayEntry(std::wstring_view key, std::wstring_view value) {
  return DisplayText(key) + "=" + DisplayValue(key, value);
}

}  // namespace host
