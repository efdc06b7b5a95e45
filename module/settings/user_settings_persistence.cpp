// The user's settings from one login to the next: the enciphered file
// "Setting.ncfg" in the user's data folder, with the registry copy as the
// fallback (user_registry_copy.cpp). Both copies are written after the load
// at login and after every accepted change.
#include <string>
#include <utility>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"
#include "settings/user_settings_key.h"

namespace {

void WriteUserDocument(CMarkup& doc, const SettingMap& settings) {
  StartNewSettingsDocument(doc);
  SetSettingEntries(doc, kUserSection, settings);
}

}  // namespace

void CQLMSetting::ResetUserSettings() {
  userKey_.reset();
  userSettings_.clear();
  for (int id = nvcommon::kUserFirstSetting; id < nvcommon::kUserSettingsEnd; ++id) {
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
    userSettings_.insert_or_assign(key->name, key->defaultValue);
  }
  for (const auto& [key, value] : pendingUserSettings_) userSettings_.insert_or_assign(key, value);
  pendingForThisLoad_ = std::move(pendingUserSettings_);
  pendingUserSettings_.clear();
}

std::optional<UserSettingsKey> CQLMSetting::UserKey() {
  if (!userKey_) userKey_ = DeriveUserSettingsKey();
  return userKey_;
}

int CQLMSetting::LoadUserSettings() {
  const int loaded = LoadUserStoredCopy();
  // Values put for this load are newer than either stored copy, which holds
  // every key; read under them, they would be lost without a trace.
  for (const auto& [key, value] : pendingForThisLoad_) userSettings_.insert_or_assign(key, value);
  pendingForThisLoad_.clear();
  return loaded;
}

int CQLMSetting::LoadUserStoredCopy() {
  if (!UserLoaded()) return 0;
  if (LoadUserFile()) {
    QLMFunction::WriteLog(L"Load user setting from file succeed");
    return 1;
  }
  if (LoadUserRegistry()) {
    QLMFunction::WriteLog(L"Load user setting from reg succeed");
    return 1;
  }
  QLMFunction::WriteLog(L"Load user setting FAILED");
  return 0;
}

int CQLMSetting::SaveUserSettings() {
  if (!UserLoaded()) {
    LogSaveError(UserSettingsError::kNoUserFile);
    return 0;
  }
  // Both copies hold the same document: it is built once per save.
  CMarkup doc;
  WriteUserDocument(doc, userSettings_);
  if (SaveUserFile(doc)) QLMFunction::WriteLog(1, L"Save user setting to file succeed");
  if (!SaveUserRegistry(doc)) return 0;
  QLMFunction::WriteLog(1, L"Save user setting to reg succeed");
  return 1;
}

bool CQLMSetting::LoadUserFile() {
  if (!UserLoaded()) {
    LogLoadError(UserSettingsError::kNoUserFile);
    return false;
  }
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) return false;
  if (!CommonFunc::FileExists(userFilePath_)) {
    LogLoadError(UserSettingsError::kFileMissing);
    return false;
  }
  CMarkup doc;
  if (!QLMFunction::LoadEncryptXML(doc, userFilePath_, key->bytes.data(), key->length,
                                   fileSystem_)) {
    LogLoadError(UserSettingsError::kFileNotRead);
    // The save after login replaces it: keep what it held.
    MoveUnreadableFileAside(fileSystem_, userFilePath_);
    return false;
  }
  TakeUserEntries(doc, L"Load user setting from file %s : %s");
  QLMFunction::WriteLog(L"Load user setting succeed 1");
  return true;
}

bool CQLMSetting::SaveUserFile(const CMarkup& doc) {
  if (!UserLoaded()) {
    LogSaveError(UserSettingsError::kNoUserFile);
    return false;
  }
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) {
    LogSaveError(UserSettingsError::kKeyNotMade);
    return false;
  }
  if (!QLMFunction::SaveXMLEncrypt(doc, userFilePath_, key->bytes.data(), key->length,
                                   fileSystem_)) {
    LogSaveError(UserSettingsError::kFileNotWritten);
    return false;
  }
  QLMFunction::WriteLog(1, L"Save user setting succeed 1");
  return true;
}

// Only the user settings proper are read back; extended keys and markers
// keep what ResetUserSettings gave them.
void CQLMSetting::TakeUserEntries(const CMarkup& doc, std::wstring_view logFormat) {
  for (int id = nvcommon::kUserFirstSetting; id < nvcommon::kUserSettingsEnd; ++id) {
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
    std::wstring value;
    if (!CommonFunc::FindEntry(doc, kUserSection, key->name, value)) continue;
    const bool secret = key->kind == nvcommon::SettingKind::kPassword;
    QLMFunction::WriteLogFormat(1, logFormat, key->name, secret ? std::wstring() : value);
    userSettings_.insert_or_assign(key->name, std::move(value));
  }
}

// The thread's ANSI code page is UTF-8 here, so the document's own UTF-8
// text is already what the registry copy enciphers.
std::string CQLMSetting::BuildUserDocument(const CMarkup& doc) { return doc.GetDocUtf8(); }
