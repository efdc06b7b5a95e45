/*
 * Parses export, import and reset, then checks the options that belong to them.
 * ParseTransferCommand runs after all options were taken, so it can test options.user wherever
 * --user stood. CheckTransferOptions runs after every command, not just these three, because it
 * also has to refuse their options elsewhere. Reset keys are checked against the catalogue here,
 * before anything runs.
 */
#include "cli/transfer_cli.h"

#include "common/str_conv.h"
#include "nvcommon/setting_catalogue.h"

namespace host {
namespace {

// The catalogue entry of `name` in either family, and whether it is a user key.
const nvcommon::SettingKey* FindSettingKey(const std::string& name, bool& user) {
  const std::wstring key = CStrConv::utf8_2_unicode(name);
  user = false;
  // The application family is searched first, so a name present in both would resolve there and
  // need no user.
  const nvcommon::SettingKey* found =
      nvcommon::FindKeyByName(key, nvcommon::SettingFamily::kApplication);
  if (found == nullptr) {
    found = nvcommon::FindKeyByName(key, nvcommon::SettingFamily::kUser);
    user = found != nullptr;
  }
  // Marker entries are reported as not found, so reset calls them unknown keys.
  if (found != nullptr && found->kind == nvcommon::SettingKind::kMarker) return nullptr;
  return found;
}

}  // namespace

std::optional<std::string> ParseTransferCommand(const std::vector<std::string>& words,
                                                HostOptions& options) {
  const std::string& command = words[0];
  if (command == "export" || command == "import") {
    options.command = command == "export" ? Command::kExport : Command::kImport;
    if (words.size() < 2) return "'" + command + "' needs a FILE";
    if (words.size() > 2) return "'" + command + "': unexpected argument '" + words[2] + "'";
    options.transferFile = words[1];
    return std::string();
  }
  if (command != "reset") return std::nullopt;
  options.command = Command::kReset;
  // With no keys the list stays empty, which CheckTransferOptions accepts alongside --app or
  // --user.
  options.resetKeys.assign(words.begin() + 1, words.end());
  for (const std::string& key : options.resetKeys) {
    bool user = false;
    if (FindSettingKey(key, user) == nullptr)
      return "'reset': unknown key '" + key + "' (run 'qlm-host list app' to see the known keys)";
    // One user key is enough to need a UID, even among application keys.
    if (user && !options.user)
      return "'reset " + key + "' needs --user UID, the user whose setting to reset";
  }
  return std::string();
}

std::string CheckTransferOptions(const HostOptions& options) {
  const bool export_ = options.command == Command::kExport;
  const bool reset = options.command == Command::kReset;
  // TakeOption cannot know the command when it meets a bare --user, so a forgotten UID, as in
  // "list user --user", is caught here.
  if (options.userFamily && !export_ && !reset) return "option --user needs a value";
  if (options.appFamily && !export_ && !reset) return "--app belongs to export and reset";
  if (options.withSecrets && !export_) return "--with-secrets belongs to export";
  if (options.appFamily && options.userFamily) return "give --app or --user, not both";
  if (reset && !options.resetKeys.empty() && (options.appFamily || options.userFamily))
    return "'reset' takes KEY... or --app or --user, not both";
  // The bare --user only picks the family; the UID comes from a second one, as in "--user 501
  // export a.json --user".
  if (options.userFamily && !options.user)
    return "'" + std::string(export_ ? "export" : "reset") +
           " --user' needs --user UID too, the user whose settings to use";
  return {};
}

}  // namespace host
