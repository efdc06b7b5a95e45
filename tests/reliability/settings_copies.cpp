/*
 * Loads each stored copy of the settings by its own route: plain XML, an encrypted XML file, or a
 * hex string in the registry hive that is deciphered first. Each route ends in a parsed document,
 * from which the asked keys are picked and gaps filled from the catalogue. A copy that is not
 * there and one that cannot be decoded give different states, both without values, so a caller
 * must check the state before it uses the map.
 */
#include "settings_copies.h"

#include <optional>
#include <sstream>

#include "common/common_func.h"
#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/settings_file_cipher.h"
#include "os/registry.h"
#include "settings/user_registry_copy.h"
#include "settings/user_settings_key.h"

namespace reliability_test {
namespace {

using Defaults = std::map<std::wstring, std::wstring>;

SettingsCopy ValuesOf(const CMarkup& doc, const wchar_t* section, KeyList keys,
                      const Defaults& defaults) {
  SettingsCopy copy;
  copy.state = CopyState::kRead;
  for (const wchar_t* key : keys) {
    std::wstring value;
    // A key that has neither an entry nor a catalogue default makes at() throw std::out_of_range,
    // so ask only for keys of the right family.
    if (!CommonFunc::FindEntry(doc, section, key, value)) value = defaults.at(key);
    copy.values[key] = value;
  }
  return copy;
}

SettingsCopy Unreadable() { return {CopyState::kUnreadable, {}}; }

Defaults DefaultsOf(KeyList keys, std::span<const nvcommon::SettingKey> catalogue) {
  Defaults defaults;
  for (const wchar_t* key : keys) {
    for (const nvcommon::SettingKey& entry : catalogue) {
      // The view makes this compare the text; two wchar_t pointers would compare addresses. A key
      // the catalogue lacks gets no default.
      if (std::wstring_view(entry.name) == key) defaults[key] = entry.defaultValue;
    }
  }
  return defaults;
}

}  // namespace

std::map<std::wstring, std::wstring> AppDefaults(KeyList keys) {
  return DefaultsOf(keys, nvcommon::AppSettingKeys());
}

std::map<std::wstring, std::wstring> UserDefaults(KeyList keys) {
  return DefaultsOf(keys, nvcommon::UserSettingKeys());
}

SettingsCopy ReadAppFile(const std::filesystem::path& file, KeyList keys) {
  if (!std::filesystem::exists(file)) return {};
  CMarkup doc;
  if (!doc.Load(CStrConv::utf8_2_unicode(file.string()))) return Unreadable();
  return ValuesOf(doc, L"Application", keys, AppDefaults(keys));
}

SettingsCopy ReadUserFile(const std::filesystem::path& file, KeyList keys) {
  if (!std::filesystem::exists(file)) return {};
  std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  CMarkup doc;
  // The file is sealed for the user whose folder holds it.
  const std::string owner = file.parent_path().filename().string();
  // The key is tested first because the call dereferences it; a key that cannot be derived counts
  // as unreadable, not absent.
  if (!key ||
      !QLMFunction::LoadEncryptXML(doc, CStrConv::utf8_2_unicode(file.string()), key->bytes.data(),
                                   key->length, {nvcommon::kUserSettingsFileRole, owner})) {
    return Unreadable();
  }
  return ValuesOf(doc, L"User", keys, UserDefaults(keys));
}

SettingsCopy ReadRegistryCopy(const std::filesystem::path& root, const std::string& keyPath,
                              KeyList keys) {
  os::RegistryHive hive(common::RealFileSystem(), root.string() + "/");
  std::optional<os::RegistryKey> opened = hive.OpenKey(keyPath);
  if (!opened) return {};
  std::string hex;
  common::Status read = opened->QueryString("Setting", hex);
  // Must come before the ok() test below, which would report a missing value as unreadable.
  if (read.code() == common::StatusCode::kNotFound) return {};
  std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  if (!read.ok() || !key) return Unreadable();
  std::optional<common::SecretBytes> plain = DecipherFromHex(hex, *key);
  CMarkup doc;
  if (!plain || !doc.TakeDoc(std::move(*plain))) return Unreadable();
  return ValuesOf(doc, L"User", keys, UserDefaults(keys));
}

int LeftoverTemporaries(const std::filesystem::path& file) {
  const std::string prefix = "." + file.filename().string() + ".tmp-";
  int count = 0;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range and so a count of 0,
  // not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(prefix)) ++count;
  }
  return count;
}

std::filesystem::path RegistryKeyFolder(const std::filesystem::path& root,
                                        const std::string& keyPath) {
  std::filesystem::path folder = root;
  std::istringstream parts(keyPath);
  // Splits before escaping, so each part becomes one folder level: "A\B" gives root/A/B when the
  // names need no escaping. Empty parts from doubled or leading backslashes are skipped.
  for (std::string part; std::getline(parts, part, '\\');) {
    if (!part.empty()) folder /= *os::EscapeRegistryName(part);
  }
  return folder;
}

}  // namespace reliability_test
