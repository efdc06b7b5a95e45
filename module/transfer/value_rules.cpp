#include "transfer/value_rules.h"

#include <cstdio>

namespace transfer {
namespace {

// Decimal text as the store's readers take it: an optional minus sign and
// at most 19 digits (a 64-bit number).
bool IsWholeNumber(std::wstring_view text) {
  if (!text.empty() && text.front() == L'-') text.remove_prefix(1);
  if (text.empty() || text.size() > 19) return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

bool IsRectangle(std::wstring_view text) {
  int parts = 0;
  for (;;) {
    const std::size_t comma = text.find(L',');
    if (!IsWholeNumber(text.substr(0, comma))) return false;
    ++parts;
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts == 4;
}

bool IsStartupMode(std::wstring_view text) {
  return text.size() == 2 && (text[0] == L'0' || text[0] == L'1') &&
         (text[1] == L'0' || text[1] == L'1');
}

bool XmlCannotHold(char32_t c) {
  if (c < 0x20) return c != U'\t' && c != U'\n' && c != U'\r';
  return c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

}  // namespace

std::optional<std::string> RefuseText(std::wstring_view value) {
  for (wchar_t c : value) {
    if (!XmlCannotHold(static_cast<char32_t>(c))) continue;
    char code[24];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string("holds the character ") + code + ", which a settings file cannot hold";
  }
  return std::nullopt;
}

std::optional<std::string> RefuseValue(const nvcommon::SettingKey& key, std::wstring_view value) {
  if (std::optional<std::string> refusal = RefuseText(value)) return refusal;
  switch (key.kind) {
    case nvcommon::SettingKind::kInteger:
      if (!IsWholeNumber(value)) return "not a whole number";
      break;
    case nvcommon::SettingKind::kRectangle:
      if (!IsRectangle(value)) return "not four whole numbers separated by commas";
      break;
    case nvcommon::SettingKind::kMode:
      if (!IsStartupMode(value)) return "not a start-up mode (two digits, each 0 or 1)";
      break;
    case nvcommon::SettingKind::kMarker:
      return "a marker of the catalogue, not a setting";
    case nvcommon::SettingKind::kList:
    case nvcommon::SettingKind::kText:
    case nvcommon::SettingKind::kPassword:
      break;
  }
  return std::nullopt;
}

}  // namespace transfer
