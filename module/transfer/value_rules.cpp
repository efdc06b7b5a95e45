#include "transfer/value_rules.h"

#include "common/xml_characters.h"

namespace transfer {

std::optional<std::string> RefuseText(std::wstring_view value) {
  const std::size_t at = common::FindNonXmlCharacter(value);
  if (at == std::wstring_view::npos) return std::nullopt;
  return "holds the character " + common::CharacterCode(value[at]) +
         ", which a settings file cannot hold";
}

std::optional<std::string> RefuseValue(const nvcommon::SettingKey& key, std::wstring_view value) {
  if (std::optional<std::string> refusal = RefuseText(value)) return refusal;
  if (key.kind == nvcommon::SettingKind::kMarker) return "a marker of the catalogue, not a setting";
  if (nvcommon::IsValueOfKind(key.kind, value)) return std::nullopt;
  switch (key.kind) {
    case nvcommon::SettingKind::kRectangle:
      return "not four whole numbers separated by commas";
    case nvcommon::SettingKind::kMode:
      return "not a start-up mode (two digits, each 0 or 1)";
    default:
      return "not a whole number";
  }
}

}  // namespace transfer
