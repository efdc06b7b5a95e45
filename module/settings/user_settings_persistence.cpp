// The user's settings from one login to the next: the enciphered file
// "Setting.ncfg" in the user's data folder, with the registry copy as the
// fallback. Both copies are written after the load at login and after every
// accepted change.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/entry_document.h"
#include "common/file_lock.h"
#include "common/foreign_folder.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "nvcommon/product_configuration.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"
#include "settings/settings_document.h"
#include "settings/user_settings_error.h"

namespace {

// Whether a key this process changed has a value other than the stored
// copy's, or none there: a text composed now then differs from the stored
// one (or, for values cut at a NUL, is written once more than needed).
bool ChangedValuesDiffer(const SettingMap& settings, const SettingMap& stored,
                         const ChangedKeys& changed) {
  for (const std::wstring& key : changed) {
    auto mine = settings.find(std::wstring_view(key));
    auto onDisk = stored.find(std::wstring_view(key));
    if (mine != settings.end() && (onDisk == stored.end() || onDisk->second != mine->second))
      return true;
  }
  return false;
}

// Turns `stored` into the entries of the document a save composes over it
// (as ComposeMergedDocument merges them). False when some entry would not
// read back as it is.
bool BecomeSaved(SettingMap& stored, const SettingMap& settings, const ChangedKeys& changed) {
  bool exact = true;
  for (const auto& [key, value] : settings) {
    auto found = stored.find(std::wstring_view(key));
    if (found != stored.end() && !changed.contains(key)) continue;
    exact = exact && !key.empty() && CommonFunc::ComesBackAsItIs(key) &&
            CommonFunc::ComesBackAsItIs(value);
    if (found != stored.end()) {
      common::SecureWipe(found->second);
      found->second = value;
    } else {
      stored.emplace(key, value);
    }
  }
  if (stored.size() != settings.size()) {
    std::vector<std::wstring> gone;
    for (const auto& [key, value] : stored)
      if (!settings.contains(key)) gone.push_back(key);
    for (const std::wstring& key : gone) {
      common::SecureWipe(stored.find(std::wstring_view(key))->second);
      stored.erase(key);
    }
  }
  return exact;
}

}  // namespace

void CQLMSetting::ResetUserSettings() {
  userKey_.reset();
  userSettings_.clear();
  for (int id = nvcommon::kUserFirstSetting; id < nvcommon::kUserSettingsEnd; ++id) {
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
    userSettings_.insert_or_assign(key->name, key->defaultValue);
  }
  userChanged_.clear();
  for (const auto& [key, value] : pendingUserSettings_) {
    userSettings_.insert_or_assign(key, value);
    userChanged_.insert(key);
  }
  pendingForThisLoad_ = std::move(pendingUserSettings_);
  pendingUserSettings_.clear();
}

std::optional<UserSettingsKey> CQLMSetting::UserKey() {
  if (!userKey_) userKey_ = DeriveUserSettingsKey();
  return userKey_;
}

// At login the stored file is read once: what the load read is the base of
// the save right after it, both under the lock of the saves, so that no
// other process's save can come in between.
void CQLMSetting::LoadAndSaveUserSettings() {
  const common::AskRootOnce askRootOnce;
  common::FileLock lock;
  common::Status base = userFile_.LockSaves(userFilePath_, lock);
  StoredEntries stored;
  LoadUserSettings(stored, base);
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) {
    LogSaveError(UserSettingsError::kKeyNotMade);
    return;
  }
  SaveUserSettingsOver(*key, stored, base, lock.folder());
}

int CQLMSetting::LoadUserSettings(StoredEntries& stored, common::Status& base) {
  const int loaded = LoadUserStoredCopy(stored, base);
  // Values put for this load are newer than either stored copy, which holds
  // every key; read under them, they would be lost without a trace.
  for (const auto& [key, value] : pendingForThisLoad_) userSettings_.insert_or_assign(key, value);
  pendingForThisLoad_.clear();
  return loaded;
}

int CQLMSetting::LoadUserStoredCopy(StoredEntries& stored, common::Status& base) {
  if (!UserLoaded()) return 0;
  if (LoadUserFile(stored, base)) {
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

common::Status CQLMSetting::SaveUserSettings() {
  if (!UserLoaded()) {
    LogSaveError(UserSettingsError::kNoUserFile);
    return common::Status::InvalidArgument("no user is loaded");
  }
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) {
    LogSaveError(UserSettingsError::kKeyNotMade);
    return common::Status::IoError("the user key cannot be made");
  }
  // Read, merged and written under the lock, so that a save of another
  // process in between can neither be lost nor lose this one. Without the
  // lock the user file is not written; the registry copy still is.
  const common::AskRootOnce askRootOnce;
  common::FileLock lock;
  common::Status base = userFile_.LockSaves(userFilePath_, lock);
  StoredEntries stored;
  if (base.ok()) {
    const common::Status read = userFile_.Read(userFilePath_, *key, userOwner_, stored);
    if (MustBeLeftAlone(read)) {
      base = read.Annotated("Setting.ncfg is left alone");
    } else if (!read.ok() && read.code() != common::StatusCode::kNotFound) {
      userFile_.MoveAside(userFilePath_);
    }
  }
  return SaveUserSettingsOver(*key, stored, base, lock.folder());
}

common::Status CQLMSetting::SaveUserSettingsOver(const UserSettingsKey& key, StoredEntries& stored,
                                                 common::Status saved,
                                                 const common::OpenedFolder& folder) {
  // Both copies hold the same text, composed once per save. It is a new
  // document, so that what no longer belongs to the user's settings
  // (entries of keys not read back at login) goes.
  common::SecretBytes document;
  ComposedLayout layout;
  const common::Status composed =
      userFile_.Compose(userFilePath_, userSettings_, stored, userChanged_, document, layout);
  if (saved.ok()) saved = composed;
  // The file already holding this very text (a login that changed nothing)
  // is left as it is, and the registry copy is compared before it is
  // rewritten: the copies stay alike without a durable write each.
  const bool fileCurrent = saved.ok() && stored.textKept &&
                           !ChangedValuesDiffer(userSettings_, stored.values, userChanged_) &&
                           userFile_.HoldsText(userFilePath_, common::View(document));
  if (saved.ok()) {
    saved = fileCurrent ? common::Status::Ok()
                        : SaveUserFile(key, common::View(document), folder, std::move(layout));
    if (saved.ok()) {
      // The next save then merges over these without parsing the file,
      // while it holds what was written here.
      if (BecomeSaved(stored.values, userSettings_, userChanged_))
        userFile_.KeepEntries(userFilePath_, std::move(stored.values));
      userChanged_.clear();
      if (fileCurrent) QLMFunction::WriteLog(1, L"Save user setting succeed 1");
      QLMFunction::WriteLog(1, L"Save user setting to file succeed");
    }
  } else {
    LogSaveError(UserSettingsError::kFileNotWritten, saved);
  }
  if (SaveUserRegistry(composed.ok() ? std::optional(common::View(document)) : std::nullopt,
                       fileCurrent))
    QLMFunction::WriteLog(1, L"Save user setting to reg succeed");
  return saved;
}

// What the file held becomes the base of the save after the load; a file
// that is not ours to replace keeps that save from writing it.
bool CQLMSetting::LoadUserFile(StoredEntries& stored, common::Status& base) {
  if (!UserLoaded()) {
    LogLoadError(UserSettingsError::kNoUserFile);
    return false;
  }
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) return false;
  const common::Status read = userFile_.Load(userFilePath_, *key, userOwner_, stored);
  if (!read.ok()) {
    if (MustBeLeftAlone(read) && base.ok()) base = read.Annotated("Setting.ncfg is left alone");
    stored.values.clear();
    stored.textKept = false;
    return false;
  }
  TakeUserEntries(stored.values, L"Load user setting from file %s : %s");
  QLMFunction::WriteLog(L"Load user setting succeed 1");
  return true;
}

common::Status CQLMSetting::SaveUserFile(const UserSettingsKey& key, std::string_view document,
                                         const common::OpenedFolder& folder,
                                         ComposedLayout layout) {
  return userFile_.Save(userFilePath_, key, userOwner_, document, folder, std::move(layout));
}

std::optional<UserSettingsKey> CQLMSetting::MakeUserKey() {
  std::optional<UserSettingsKey> key = UserKey();
  if (!key) LogRegistryKeyError();
  return key;
}

std::optional<std::string> CQLMSetting::BuildUserRegistryPath() {
  std::wstring uid;
  if (core() == nullptr || !QLMFunction::QueryMyUID(core(), uid)) return std::nullopt;
  const std::string shortUid = CStrConv::unicode_2_utf8(QLMFunction::GetShortUID(uid));
  // One read of the product configuration answers the edition and the
  // corporate id alike.
  const nvcommon::ProductConfiguration configuration = nvcommon::ProductConfiguration::Read();
  std::string suffix;
  if (configuration.IsStandalone()) {
    const std::optional<std::wstring> corporateId = configuration.Value(L"CorpId");
    if (corporateId && !corporateId->empty()) suffix = "_" + CStrConv::unicode_2_utf8(*corporateId);
  }
  return FormatUserRegistryPath(configuration.EditionMode(), suffix, shortUid);
}

std::optional<UserSettingsError> CQLMSetting::RegistryCopyRefusal() const {
  if (!UserLoaded()) return UserSettingsError::kNoUserFile;
  if (!QLMFunction::IsInAdmin()) return UserSettingsError::kNotAdministrator;
  return std::nullopt;
}

// The thread's ANSI code page is UTF-8 here, so the document's own UTF-8
// text is already what the registry copy enciphers.
bool CQLMSetting::SaveUserRegistry(std::optional<std::string_view> document, bool mayBeCurrent) {
  if (std::optional<UserSettingsError> refusal = RegistryCopyRefusal()) {
    LogSaveError(*refusal);
    return false;
  }
  std::optional<UserSettingsKey> key = MakeUserKey();
  if (!key) return false;
  std::optional<std::string> path = BuildUserRegistryPath();
  if (!path) {
    LogSaveError(UserSettingsError::kNoRegistryPathOnSave);
    return false;
  }
  if (!document) {
    // No text could be composed: the copy keeps what it held.
    LogSaveError(UserSettingsError::kRegistryValueNotWritten);
    return false;
  }
  return registryCopy_.Save(*path, *document, *key, mayBeCurrent);
}

bool CQLMSetting::LoadUserRegistry() {
  if (std::optional<UserSettingsError> refusal = RegistryCopyRefusal()) {
    LogLoadError(*refusal);
    return false;
  }
  std::optional<UserSettingsKey> key = MakeUserKey();
  if (!key) return false;
  std::optional<std::string> path = BuildUserRegistryPath();
  if (!path) {
    LogLoadError(UserSettingsError::kNoRegistryPathOnLoad);
    return false;
  }
  StoredEntries stored;
  if (!registryCopy_.Load(*path, *key, stored.values)) return false;
  TakeUserEntries(stored.values, L"Load user setting from reg %s : %s");
  return true;
}

// Only the user settings proper are read back; extended keys and markers
// keep what ResetUserSettings gave them.
void CQLMSetting::TakeUserEntries(const SettingMap& stored, std::wstring_view logFormat) {
  for (int id = nvcommon::kUserFirstSetting; id < nvcommon::kUserSettingsEnd; ++id) {
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
    auto found = stored.find(std::wstring_view(key->name));
    if (found == stored.end()) continue;
    const bool secret = key->kind == nvcommon::SettingKind::kPassword;
    QLMFunction::WriteLogFormat(1, logFormat, key->name, secret ? std::wstring() : found->second);
    userSettings_.insert_or_assign(key->name, found->second);
  }
}
