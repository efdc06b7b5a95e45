/*
 * Deciphers one user's stored settings file and prints its entries. ShowUser shortens and checks
 * the id, builds the path from it and hands both to LoadStoredUserSettings, which makes the key,
 * opens the file with key and owner, and fills a map. A failed load comes back as a Status whose
 * message goes to err, and no entry is printed.
 */
#include "commands/show_user.h"

#include <array>

#include "cli/user_id.h"
#include "commands/value_display.h"
#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "nvcommon/settings_file_cipher.h"
#include "os/environment.h"

namespace host {
namespace {

constexpr int kSeedLength = 16;
constexpr int kKeyLength = 16;
const std::wstring kUserSection = L"User";

// The user-settings key as the module makes it: 16 bytes requested into a
// zero-filled buffer of 17 whose capacity is passed in.
common::Status MakeUserSettingsKey(std::array<unsigned char, kKeyLength + 1>& key, int& length) {
  std::string seed = nvcommon::UserSettingsSeed();
  if (seed.size() != kSeedLength) {
    return common::Status::InvalidArgument("the user-settings seed is not 16 characters long");
  }
  key.fill(0);
  length = static_cast<int>(key.size());
  // length goes in as the capacity, 17, and comes back as the key's size. Accepting only 1 to 16
  // leaves room for the closing zero: at 16 it lands in key[16], the last element.
  if (!QLMFunction::MakeEncryptKey(seed.c_str(), kSeedLength, kKeyLength, key.data(), length) ||
      length <= 0 || length >= static_cast<int>(key.size())) {
    return common::Status::InvalidArgument("the user-settings key could not be made");
  }
  key[static_cast<std::size_t>(length)] = 0;
  return common::Status::Ok();
}

}  // namespace

common::Status LoadStoredUserSettings(const std::wstring& path, const std::wstring& shortUid,
                                      std::map<std::wstring, std::wstring>& entries) {
  std::string shownPath = CStrConv::unicode_2_utf8(path);
  if (!CommonFunc::FileExists(path)) return common::Status::NotFound(shownPath + " does not exist");
  std::array<unsigned char, kKeyLength + 1> key{};
  int length = 0;
  if (auto status = MakeUserSettingsKey(key, length); !status.ok()) return status;
  CMarkup doc;
  const std::string owner = CStrConv::unicode_2_utf8(shortUid);
  // The key is made without the user's id, so the short id goes in separately as the owner the
  // file is sealed for.
  if (!QLMFunction::LoadEncryptXML(doc, path, key.data(), length,
                                   {nvcommon::kUserSettingsFileRole, owner})) {
    return common::Status::Corruption(shownPath + " could not be deciphered");
  }
  // The names come from the document; each value is read the way the store reads it.
  auto section = doc.Document().child("Settings").child("User");
  for (auto entry : section.children("Entry")) {
    std::wstring name = CStrConv::utf8_2_unicode(entry.attribute("name").value());
    std::wstring value;
    // Nameless entries and those FindEntry does not find are skipped without failing the load; a
    // repeated name leaves one map key.
    if (!name.empty() && CommonFunc::FindEntry(doc, kUserSection, name, value)) {
      entries[name] = value;
    }
  }
  return common::Status::Ok();
}

int ShowUser(const std::string& uid, std::ostream& out, std::ostream& err) {
  std::wstring shortUid = QLMFunction::GetShortUID(CStrConv::utf8_2_unicode(uid));
  if (std::string problem = CheckShortUserId(shortUid); !problem.empty()) {
    err << "qlm-host: show-user: " << problem << '\n';
    return kExitUsage;
  }
  // No separator is added after the data directory, so DataDirectory has to end in one.
  std::wstring path = CStrConv::utf8_2_unicode(os::DataDirectory()) + shortUid + L"/Setting.ncfg";
  std::map<std::wstring, std::wstring> entries;
  if (auto status = LoadStoredUserSettings(path, shortUid, entries); !status.ok()) {
    err << "qlm-host: show-user: " << status.message() << '\n';
    return kExitFailure;
  }
  for (const auto& [key, value] : entries) out << DisplayEntry(key, value) << '\n';
  return kExitOk;
}

}  // namespace host
