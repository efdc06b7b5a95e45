#include "transfer/value_rules.h"

#include "common/xml_characters.h"
#include "nvcommon/proxy_credentials.h"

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
  // The store refuses these too; told here, the import stays all or nothing.
  if (const std::optional<wchar_t> control =
          nvcommon::StoredCredentialControlCharacter(key.name, value))
    return "holds the character " + common::CharacterCode(*control) +
           ", which a proxy user name or password cannot hold";
  if (!nvcommon::IsValueOfKind(key.kind, value))
    return "not " + std::string(nvcommon::KindRule(key.kind));
  return std::nullopt;
}

}  // namespace transfer
