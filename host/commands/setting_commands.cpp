/*
 * Reads, changes and lists settings through the module's settings interface. CheckCommandKey is
 * meant to run before the session starts; RunSettingCommand then sends the command to RunGet,
 * RunSet or RunList. Reading goes through ReadSetting for both get and list, while set prepares
 * each value with StoredValue before writing it. Failures end as one line on err and a failing
 * exit code.
 */
#include "commands/setting_commands.h"

#include "commands/save_failure.h"
#include "commands/setting_values.h"
#include "commands/value_display.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"

namespace host {
namespace {

constexpr int kFirstBufferSize = 256;
// In characters, and reached exactly: growing by four from 256 gives 1024, 4096 and so on up to
// 4194304, eight sizes in all.
constexpr int kLargestBufferSize = 1 << 22;

nvcommon::SettingFamily CatalogueFamily(Family family) {
  return family == Family::kUser ? nvcommon::SettingFamily::kUser
                                 : nvcommon::SettingFamily::kApplication;
}

// One wording for a user family without loaded settings, shared by the reading and the writing
// side.
common::Status NoUserLoaded() {
  return common::Status::NotFound("the user's settings are not loaded");
}

int Fail(std::ostream& err, const std::string& message) {
  err << "qlm-host: " << message << '\n';
  return kExitFailure;
}

int RunGet(const HostOptions& options, qlm::IQLMSetting& settings, std::ostream& out,
           std::ostream& err) {
  // The key is used without a null test, so CheckCommandKey must have accepted the options first.
  const auto* key = FindKnownKey(options.family, CStrConv::utf8_2_unicode(options.key));
  std::wstring value;
  if (auto status = ReadSetting(settings, options.family, *key, value); !status.ok()) {
    return Fail(err, "cannot read " + options.key + ": " + status.message());
  }
  out << DisplayValue(key->name, value) << '\n';
  return kExitOk;
}

int SetOne(const HostOptions& options, qlm::IQLMSetting& settings, const Assignment& assignment,
           std::ostream& err) {
  const std::wstring key = CStrConv::utf8_2_unicode(assignment.key);
  // The value may be enciphered here, so what is written can differ from what was typed. No value
  // means the enciphering failed, and nothing is written.
  const std::optional<std::wstring> value =
      StoredValue(options.family, key, CStrConv::utf8_2_unicode(assignment.value));
  if (!value) return Fail(err, "cannot set " + assignment.key + ": the value cannot be enciphered");
  // Must be made before the write: it remembers where the log ends, and made later it would miss
  // the error line that the write itself logs.
  const SaveFailureReader failure;
  const int result = options.family == Family::kApplication
                         ? settings.SetAppConfig(key.c_str(), value->c_str(), 0)
                         : settings.SetUserConfig(key.c_str(), value->c_str(), 0);
  if (result == qlm::kSettingNotSaved) {
    return Fail(err, "cannot save " + assignment.key + ": " + failure.Reason());
  }
  if (result == qlm::kSettingNotStorable) {
    return Fail(err, "cannot set " + assignment.key +
                         ": the module refused a character that the setting cannot hold");
  }
  if (result != 0) {
    return Fail(err, "cannot set " + assignment.key + ": " + NoUserLoaded().message());
  }
  return kExitOk;
}

// In the order given, so a later pair sees what an earlier one stored (the
// start-up mode follows KSAutoStart); the first failure ends the run.
int RunSet(const HostOptions& options, qlm::IQLMSetting& settings, std::ostream& err) {
  for (const Assignment& assignment : options.assignments) {
    // Pairs stored before the failing one stay stored; nothing is rolled back.
    if (const int code = SetOne(options, settings, assignment, err); code != kExitOk) return code;
  }
  return kExitOk;
}

int RunList(const HostOptions& options, qlm::IQLMSetting& settings, std::ostream& out,
            std::ostream& err) {
  // Follows the catalogue's order. A read that fails ends the listing, with the lines before it
  // already printed.
  for (const auto* key : KnownKeys(options.family)) {
    std::wstring value;
    if (auto status = ReadSetting(settings, options.family, *key, value); !status.ok()) {
      return Fail(err, "cannot list the " + std::string(FamilyName(options.family)) +
                           " settings: " + status.message());
    }
    out << DisplayEntry(key->name, value) << '\n';
  }
  return kExitOk;
}

}  // namespace

std::vector<const nvcommon::SettingKey*> KnownKeys(Family family) {
  auto table = family == Family::kUser ? nvcommon::UserSettingKeys() : nvcommon::AppSettingKeys();
  std::vector<const nvcommon::SettingKey*> keys;
  for (const auto& key : table) {
    // Markers are catalogue entries that the commands do not offer, so list leaves them out.
    if (key.kind != nvcommon::SettingKind::kMarker) keys.push_back(&key);
  }
  return keys;
}

const nvcommon::SettingKey* FindKnownKey(Family family, std::wstring_view name) {
  const auto* key = nvcommon::FindKeyByName(name, CatalogueFamily(family));
  // Applies the same marker rule as KnownKeys, so a marker's name is as unknown to get and set as
  // a name that is not in the catalogue.
  return key != nullptr && key->kind != nvcommon::SettingKind::kMarker ? key : nullptr;
}

// For set, the keys are all looked up before anything is stored, so a misspelt second key does not
// leave the first one changed. Only the first unknown key is named. Commands other than get and
// set collect no keys and pass.
std::string CheckCommandKey(const HostOptions& options) {
  std::vector<std::string> keys;
  if (options.command == Command::kGet) keys.push_back(options.key);
  if (options.command == Command::kSet) {
    for (const Assignment& assignment : options.assignments) keys.push_back(assignment.key);
  }
  for (const std::string& key : keys) {
    if (FindKnownKey(options.family, CStrConv::utf8_2_unicode(key)) != nullptr) continue;
    std::string family = FamilyName(options.family);
    std::string list =
        options.family == Family::kUser ? "qlm-host --user UID list user" : "qlm-host list app";
    return "unknown " + family + " key '" + key + "' (run '" + list + "' to see the known keys)";
  }
  return {};
}

common::Status ReadSetting(qlm::IQLMSetting& settings, Family family,
                           const nvcommon::SettingKey& key, std::wstring& value) {
  // A nonzero result is taken to mean that the buffer was too small, and the read is repeated with
  // four times the room. A value of 1000 characters, for example, fails at 256 and fits at 1024.
  // Past the largest size the read gives up, and value is left as the caller had it.
  for (int size = kFirstBufferSize; size <= kLargestBufferSize; size *= 4) {
    std::wstring buffer(static_cast<std::size_t>(size), L'\0');
    int result = family == Family::kUser
                     ? settings.GetUserConfig(key.name, buffer.data(), size, key.defaultValue)
                     : settings.GetAppConfig(key.name, buffer.data(), size, key.defaultValue);
    if (result == 0) {
      // Copies up to the first null character, which drops the unused rest of the buffer.
      value.assign(buffer.c_str());
      return common::Status::Ok();
    }
    // For a user setting the failure can also mean that no user is loaded. A larger buffer would
    // not help then, so the loop ends with that reason.
    if (family == Family::kUser && settings.IsUserConfigLoaded() == 0) return NoUserLoaded();
  }
  return common::Status::InvalidArgument("the value is too long to read");
}

int RunSettingCommand(const HostOptions& options, qlm::IQLMSetting& settings, std::ostream& out,
                      std::ostream& err) {
  switch (options.command) {
    case Command::kGet:
      return RunGet(options, settings, out, err);
    case Command::kSet:
      return RunSet(options, settings, err);
    case Command::kList:
      return RunList(options, settings, out, err);
    default:
      // Any other command has nothing to do here and counts as success.
      return kExitOk;
  }
}

}  // namespace host
