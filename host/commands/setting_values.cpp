/*
 * Prepares the values of a set command in three steps. TakeValuesFromInput replaces each "-" with
 * a line from the input, CheckStorableValues tests the resulting text, and StoredValue turns it
 * into the form that is written. The checks need the plain text, so they belong after the first
 * step and before the last.
 */
#include "commands/setting_values.h"

#include <array>

#include "cli/typed_line.h"
#include "common/control_characters.h"
#include "common/str_conv.h"
#include "common/xml_characters.h"
#include "nvcommon/proxy_credentials.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/settings_cipher_keys.h"

namespace host {
namespace {

constexpr std::array<std::wstring_view, 2> kEncipheredAppKeys = {L"KSProxyPasswd",
                                                                 L"KSProxyIEPasswd"};

}  // namespace

common::Status TakeValuesFromInput(HostOptions& options, std::istream& in) {
  // Lines are used up in the order of the assignments: with two values given as "-", the first
  // line goes to the first key. If the input ends early, the values already read stay filled in.
  for (Assignment& assignment : options.assignments) {
    if (assignment.value != "-") continue;
    std::optional<std::string> line = ReadValueLine(in, assignment.key);
    if (!line) {
      return common::Status::InvalidArgument("no value for " + assignment.key +
                                             " on standard input");
    }
    assignment.value = std::move(*line);
  }
  return common::Status::Ok();
}

// Returns the first fault found, taking the assignments in order; an empty string means that all
// of them passed. Commands other than set have nothing to check.
std::string CheckStorableValues(const HostOptions& options) {
  if (options.command != Command::kSet) return {};
  for (const Assignment& assignment : options.assignments) {
    const std::wstring value = CStrConv::utf8_2_unicode(assignment.value);
    if (const std::size_t at = common::FindNonXmlCharacter(value); at != std::wstring::npos) {
      return "the value of " + assignment.key + " holds the character " +
             common::CharacterCode(value[at]) + ", which a settings file cannot hold";
    }
    const std::wstring name = CStrConv::utf8_2_unicode(assignment.key);
    // Stricter than the test above: a control character that XML allows, such as a tab, is still
    // refused in a proxy credential.
    if (options.family == Family::kApplication && nvcommon::IsProxyCredentialKey(name)) {
      if (const std::size_t at = common::FindControlCharacter(value); at != std::wstring::npos) {
        return "the value of " + assignment.key + " holds the character " +
               common::CharacterCode(value[at]) +
               ", which a proxy user name or password cannot hold";
      }
    }
    const nvcommon::SettingKey* key = nvcommon::FindKeyByName(
        name, options.family == Family::kUser ? nvcommon::SettingFamily::kUser
                                              : nvcommon::SettingFamily::kApplication);
    // A name missing from the catalogue passes here, since reporting unknown keys is
    // CheckCommandKey's part.
    if (key != nullptr && !nvcommon::IsValueOfKind(key->kind, value)) {
      return assignment.key + " takes " + std::string(nvcommon::KindRule(key->kind)) + ", not '" +
             assignment.value + "'";
    }
  }
  return {};
}

std::optional<std::wstring> StoredValue(Family family, std::wstring_view key,
                                        const std::wstring& value) {
  // An empty value stays empty even for a password key, so clearing a password stores no cipher
  // text. User settings are not enciphered here at all.
  if (family != Family::kApplication || value.empty()) return value;
  for (std::wstring_view enciphered : kEncipheredAppKeys) {
    if (key != enciphered) continue;
    std::wstring stored;
    // No value tells the caller that enciphering failed, so the plain password is not stored in
    // its place.
    if (!QLMFunction::Encrypt(value, nvcommon::ProxyPasswordKey(), stored)) return std::nullopt;
    return stored;
  }
  return value;
}

}  // namespace host
