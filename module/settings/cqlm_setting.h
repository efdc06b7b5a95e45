// The client's settings store, published as "setting_interface".
//
// It keeps the application settings and those of the logged-in user in
// memory, answers reads and writes by key name, announces every accepted
// change to the host (701, 702, and 710 for the start-up mode) and saves the
// changed family at once: "Setting.xml" for the application family, the
// enciphered "Setting.ncfg" plus its registry copy for the user family. The
// frame's event handler calls its login, logout and quit operations.
//
// Threads: none of its own and no locks; callers and the host's event
// delivery must not enter it concurrently. Other processes may save the same
// files: saves are serialised by a lock file and merge this process's changed
// keys into what is on disk. A failed save is logged and answered with
// qlm::kSettingNotSaved; the value stays in memory, and the next accepted
// write saves it again. A key or value that no settings file can hold, and a
// proxy user name or password holding a control character, are not taken
// at all: qlm::kSettingNotStorable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nvcommon/setting_catalogue.h"
#include "qlm/app_core.h"
#include "qlm/setting.h"
#include "services/proxy_preset_store.h"
#include "services/setting_changes.h"
#include "settings/app_settings_file.h"
#include "settings/proxy_preset.h"
#include "settings/setting_map.h"
#include "settings/user_registry_copy.h"
#include "settings/user_settings_file.h"
#include "settings/user_settings_key.h"

namespace common {
class FileSystem;
}
namespace qlm_module {
class ModuleServices;
}
class CMarkup;
class SystemProxyLookup;
enum class UserSettingsError : int;
struct StoredEntries;

class CQLMSetting final : public qlm::IQLMSetting,
                          public qlm_module::SettingChanges,
                          public qlm_module::ProxyPresetStore {
 public:
  // The host's command line, as the process was started.
  using CommandLineSource = std::function<std::wstring()>;

  // `services` gives the host core (it may be absent);
  // `fileSystem` carries "Setting.xml" and the user's "Setting.ncfg";
  // `registry` is the machine-wide hive of the user settings' registry copy
  // (with a file system of its own). Enters the
  // application defaults; the application file is read by LoadAppSettings.
  CQLMSetting(const qlm_module::ModuleServices& services, common::FileSystem& fileSystem,
              const os::RegistryHive& registry, CommandLineSource commandLine);
  ~CQLMSetting();
  CQLMSetting(const CQLMSetting&) = delete;
  CQLMSetting& operator=(const CQLMSetting&) = delete;

  // qlm::IQLMSetting
  int GetAppConfig(const wchar_t* key, wchar_t* buffer, int size,
                   const wchar_t* defaultValue) override;
  int SetAppConfig(const wchar_t* key, const wchar_t* value, int reserved) override;
  int GetUserConfig(const wchar_t* key, wchar_t* buffer, int size,
                    const wchar_t* defaultValue) override;
  int SetUserConfig(const wchar_t* key, const wchar_t* value, int reserved) override;
  int SetTempConfig(int reserved, const wchar_t* key, const wchar_t* value, int reserved2) override;
  int GetTempConfig(int reserved, const wchar_t* key, wchar_t* buffer, int size,
                    const wchar_t* defaultValue) override;
  int GetUnsupported(int reserved, const wchar_t* key, wchar_t* buffer, int size,
                     const wchar_t* defaultValue) override;
  int SetUnsupported(int reserved, const wchar_t* key, const wchar_t* value,
                     int reserved2) override;
  int PutAppConfig(const wchar_t* key, const wchar_t* value, int reserved) override;
  int PutUserConfig(const wchar_t* key, const wchar_t* value, int reserved) override;
  int GetProxyInfo(const char* target, int* type, char* host, int* port, int* needAuth, char* user,
                   char* password) override;
  int AddSyncSetting(int flag, const wchar_t* key, const wchar_t* value) override;
  int ClearSyncSettings() override;
  int IsUserConfigLoaded() override;

  // qlm_module::SettingChanges (setting_changes.cpp)
  void BeginChanges() override;
  bool CommitChanges() override;
  // As CommitChanges, but all or nothing across the families too: when one
  // family's save fails, the other's values and file go back as well, and
  // no event of either is sent.
  bool CommitChangesTogether();

  // Login and logout as the event handler drives them. A login starts with
  // LogIn: the user's folder, the stored copies and the overrides; false,
  // with no user loaded, when the host knows no folder. FinishLogIn takes the
  // launch parameter and counts the user as loaded.
  void ForgetUserUntilLogin();
  bool LogIn();
  void FinishLogIn();
  // Logout: EndUserSession before the windows close, LogOut after.
  void EndUserSession();
  void LogOut();
  void Quit();

  // Reads "Setting.xml" and applies the installation's overrides and the
  // system's start-up state. 1 when the file was read, else 0.
  int LoadAppSettings();

  // Hands a visit code from the "-appStartup" launch parameter to the user's
  // settings. 0, or -1 for a malformed parameter.
  int ApplyLaunchAuthCode();

  // Whether `key` is centrally managed: KSExtSyncSettings is non-zero and the
  // host listed the key.
  bool IsManagedSetting(std::wstring_view key);

  ProxyPreset& proxyPreset() { return proxyPreset_; }
  // qlm_module::ProxyPresetStore. SetProxyPreset makes `record` the preset
  // and writes the seven proxy settings from it, saved together (one save
  // of the file, all or nothing).
  ProxyPreset CurrentProxyPreset() override;
  void SetProxyPreset(const ProxyPreset& record) override;
  const std::wstring& appFilePath() const { return appFile_.path(); }
  // Who answers for the system proxy (not owned; null: nobody, no proxy).
  void SetSystemProxyLookup(SystemProxyLookup* lookup) { systemProxy_ = lookup; }
  const std::wstring& userDataDirectory() const { return userDataDirectory_; }
  // What the store holds now, for a caller that walks a whole family.
  const SettingMap& appSettings() const { return appSettings_; }
  const SettingMap& userSettings() const { return userSettings_; }
  bool HasUser() const { return UserLoaded(); }
  // The value the installation forces on `key` ("Data/ExtendCfg.ini"), if it
  // forces one (configuration_overrides.cpp).
  std::optional<std::wstring> InstallationOverride(nvcommon::SettingFamily family,
                                                   const nvcommon::SettingKey& key);
  const std::wstring& userFilePath() const { return userFilePath_; }

 private:
  struct SyncSetting {
    unsigned char flag;
    std::wstring key;
    std::wstring value;
  };

  // What a change sends once it is saved: its events, and for the nickname
  // its publication.
  struct Announcement {
    bool user;
    std::wstring key;
    std::wstring value;
  };
  // The values a family had when the changes began, to go back to.
  struct FamilyBefore {
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> values;
    ChangedKeys changed;
    bool touched = false;
  };

  bool UserLoaded() const { return !userFilePath_.empty(); }
  qlm::IAppCore* core() const;
  void Notify(int code, const std::wstring& key, const std::wstring& value);
  // Stores an accepted change and announces it now, or at the commit of the
  // changes under way (setting_changes.cpp).
  void TakeChange(bool user, const std::wstring& key, const std::wstring& value);
  void Announce(const Announcement& change);
  void Restore(FamilyBefore& before, SettingMap& settings, ChangedKeys& changed);
  // Puts a value without an event or a save; it counts as this process's
  // change, so the next save of the family writes it over what the file holds.
  void PutAppSetting(std::wstring_view key, std::wstring_view value);
  bool Commit(bool together);

  // Overrides of the installation and the system (configuration_overrides.cpp).
  void ApplyProxyPresetFile();
  void ApplyAppOverrides(int firstId, int lastId);
  void ApplyUserOverrides();
  void TakeStartupStateFromSystem();

  // Per-user persistence (user_settings_persistence.cpp).
  void ResetUserSettings();
  // The login's load and the save right after it, over one read of the file.
  void LoadAndSaveUserSettings();
  // `stored` takes what the file held, `base` why the save after the load
  // must not write the file, if it must not.
  int LoadUserSettings(StoredEntries& stored, common::Status& base);
  int LoadUserStoredCopy(StoredEntries& stored, common::Status& base);
  // The user file's save (the registry copy's failure is only logged).
  common::Status SaveUserSettings();
  // Saves over `stored`, the file as read under the lock (it becomes what
  // the file holds after the save); `saved` not OK: the file is not
  // written (the registry copy still is). `folder`: the one the lock holds.
  common::Status SaveUserSettingsOver(const UserSettingsKey& key, StoredEntries& stored,
                                      common::Status saved, const common::OpenedFolder& folder);
  bool LoadUserFile(StoredEntries& stored, common::Status& base);
  bool LoadUserRegistry();
  // `document`: the user's settings as SaveUserSettings composed them for
  // both copies, laid out as `layout` tells.
  common::Status SaveUserFile(const UserSettingsKey& key, std::string_view document,
                              const common::OpenedFolder& folder, ComposedLayout layout);
  // `mayBeCurrent`: the copy may hold the text already (it is then read
  // and compared rather than rewritten).
  bool SaveUserRegistry(std::optional<std::string_view> document, bool mayBeCurrent);
  // Why there can be no registry copy now, if there cannot.
  std::optional<UserSettingsError> RegistryCopyRefusal() const;
  void TakeUserEntries(const SettingMap& stored, std::wstring_view logFormat);
  std::optional<UserSettingsKey> MakeUserKey();
  // The user-settings key, made once per login and reused by every save;
  // nullopt (and tried again next time) while the shared library cannot make it.
  std::optional<UserSettingsKey> UserKey();
  std::optional<std::string> BuildUserRegistryPath();

  // The user session (user_session.cpp).
  void CleanHistory();
  void ClearRandomVisitPassword();

  const qlm_module::ModuleServices& services_;
  AppSettingsFile appFile_;
  UserSettingsFile userFile_;
  UserRegistryCopy registryCopy_;
  CommandLineSource commandLine_;

  std::wstring userDataDirectory_;
  std::wstring userFilePath_;
  // The short id of the logged-in user, whom the user file is sealed for.
  std::string userOwner_;
  SettingMap appSettings_;
  SettingMap userSettings_;
  ChangedKeys appChanged_;
  ChangedKeys userChanged_;
  SettingMap pendingUserSettings_;
  SettingMap pendingForThisLoad_;  // applied again over the stored copy
  SettingMap tempSettings_;
  ProxyPreset proxyPreset_;
  SystemProxyLookup* systemProxy_ = nullptr;
  std::vector<SyncSetting> syncSettings_;
  int userLoaded_ = 0;
  int changesDepth_ = 0;
  FamilyBefore appBefore_;
  FamilyBefore userBefore_;
  std::vector<Announcement> announcements_;
  std::optional<UserSettingsKey> userKey_;
};
