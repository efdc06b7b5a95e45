#include "settings/cqlm_setting.h"

#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>

#include "common/xml_characters.h"
#include "nvcommon/client_log.h"
#include "nvcommon/proxy_credentials.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/events.h"
#include "services/module_services.h"
#include "settings/nickname_publisher.h"
#include "settings/proxy_preset.h"
#include "settings/settings_document.h"
#include "settings/system_proxy_lookup.h"
#include "settings/user_settings_key.h"

namespace {

// Copies `text` with its terminator; a text that does not fit leaves an empty
// buffer and a non-zero result.
int CopyOut(std::wstring_view text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 1;
  // The terminator needs a place too: a size of 4 takes "abc", while "abcd" leaves an empty buffer
  // and the result 1.
  if (text.size() + 1 > static_cast<std::size_t>(size)) {
    buffer[0] = L'\0';
    return 1;
  }
  std::wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = L'\0';
  return 0;
}

// A stored value (an empty one included), else the caller's default.
int Answer(const SettingMap& map, const wchar_t* key, wchar_t* buffer, int size,
           const wchar_t* defaultValue) {
  if (key != nullptr) {
    auto it = map.find(key);
    if (it != map.end()) return CopyOut(it->second, buffer, size);
  }
  return CopyOut(defaultValue != nullptr ? defaultValue : L"", buffer, size);
}

// "Setting.xml" in the application data folder. Without that folder there
// is nowhere to save; the path stays empty and saves are skipped rather than
// landing in the working folder.
std::wstring AppFilePath() {
  std::wstring directory;
  if (!QLMFunction::GetAppDataDirectory(directory, 1)) return {};
  return directory + kAppSettingsFileName;
}

// Whether `key` and `value` can go into a settings file. The log names the
// key of a value that cannot (never the value: it may be a password); a key
// that cannot is not written out at all.
bool Storable(const wchar_t* operation, std::wstring_view key, std::wstring_view value) {
  if (const std::size_t at = common::FindNonXmlCharacter(key); at != std::wstring_view::npos) {
    QLMFunction::WriteLogFormat(L"%s refused a key holding %s, which a settings file cannot hold",
                                operation, common::CharacterCode(key[at]));
    return false;
  }
  if (const std::size_t at = common::FindNonXmlCharacter(value); at != std::wstring_view::npos) {
    QLMFunction::WriteLogFormat(
        L"%s %s refused: the value holds %s, which a settings file cannot hold", operation, key,
        common::CharacterCode(value[at]));
    return false;
  }
  if (const std::optional<wchar_t> control =
          nvcommon::StoredCredentialControlCharacter(key, value)) {
    QLMFunction::WriteLogFormat(
        L"%s %s refused: the value holds %s, which a proxy user name or password cannot hold",
        operation, key, common::CharacterCode(*control));
    return false;
  }
  return true;
}

}  // namespace

CQLMSetting::CQLMSetting(const qlm_module::ModuleServices& services, common::FileSystem& fileSystem,
                         const os::RegistryHive& registry, CommandLineSource commandLine)
    : services_(services),
      appFile_(fileSystem, AppFilePath()),
      userFile_(fileSystem),
      registryCopy_(registry),
      commandLine_(std::move(commandLine)) {
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    // Keys without a default stay out of the map, so a read of one gets the default its caller
    // passes.
    if (key.defaultValue[0] != L'\0') appSettings_.emplace(key.name, key.defaultValue);
  }
}

CQLMSetting::~CQLMSetting() = default;

qlm::IAppCore* CQLMSetting::core() const { return services_.hostCore(); }

void CQLMSetting::Notify(int code, const std::wstring& key, const std::wstring& value) {
  // Without a host the event is dropped, but the change itself is still stored and saved by the
  // callers.
  if (core() == nullptr) return;
  // The event carries bare pointers to the two strings, which are good only as long as the
  // caller's strings live.
  QLMFunction::NotifyEvent(core(), code, reinterpret_cast<std::intptr_t>(key.c_str()),
                           reinterpret_cast<std::intptr_t>(value.c_str()), qlm::kEventFlag);
}

int CQLMSetting::GetAppConfig(const wchar_t* key, wchar_t* buffer, int size,
                              const wchar_t* defaultValue) {
  return Answer(appSettings_, key, buffer, size, defaultValue);
}

int CQLMSetting::SetAppConfig(const wchar_t* key, const wchar_t* value, int) {
  if (key == nullptr || value == nullptr) return 0;
  const std::wstring_view keyText(key);  // measured once for every step below
  const std::wstring_view valueText(value);
  // An unchanged value changes nothing, whatever it holds: no check needed.
  auto it = appSettings_.find(keyText);
  if (it != appSettings_.end() && it->second == valueText) return 0;
  if (!Storable(L"SetAppConfig", keyText, valueText)) return qlm::kSettingNotStorable;
  // The lines of the change, its events and its save go out together.
  nvcommon::LogBatch lines;
  // Copies: the map may change while the host handles the events.
  std::wstring name(key);
  std::wstring text(value);
  if (changesDepth_ > 0) {
    TakeChange(false, name, text);
    return 0;
  }
  appSettings_.insert_or_assign(name, text);
  appChanged_.insert(name);
  Announce({false, name, text});
  if (!appFile_.Save(appSettings_, appChanged_).ok()) return qlm::kSettingNotSaved;
  appChanged_.clear();
  return 0;
}

int CQLMSetting::GetUserConfig(const wchar_t* key, wchar_t* buffer, int size,
                               const wchar_t* defaultValue) {
  if (!UserLoaded()) return -1;
  return Answer(userSettings_, key, buffer, size, defaultValue);
}

int CQLMSetting::SetUserConfig(const wchar_t* key, const wchar_t* value, int) {
  if (!UserLoaded()) return -1;
  if (key == nullptr || value == nullptr) return 0;
  nvcommon::LogBatch lines;
  const std::wstring_view keyText(key);
  const std::wstring_view valueText(value);
  if (!Storable(L"SetUserConfig", keyText, valueText)) return qlm::kSettingNotStorable;
  QLMFunction::WriteLogFormat(1, L"SetUserConfig %s : %s", keyText,
                              nvcommon::IsPasswordKey(keyText) ? std::wstring_view() : valueText);
  auto it = userSettings_.find(keyText);
  if (it != userSettings_.end() && it->second == valueText) return 0;
  std::wstring name(key);
  std::wstring text(value);
  if (changesDepth_ > 0) {
    TakeChange(true, name, text);
    return 0;
  }
  userSettings_.insert_or_assign(name, text);
  userChanged_.insert(name);
  Announce({true, name, text});
  return SaveUserSettings().ok() ? 0 : qlm::kSettingNotSaved;
}

int CQLMSetting::SetTempConfig(int, const wchar_t* key, const wchar_t* value, int) {
  if (!UserLoaded()) return -1;
  if (key == nullptr || value == nullptr) return -1;
  auto it = tempSettings_.find(key);
  if (it != tempSettings_.end() && it->second == value) return 0;
  tempSettings_.insert_or_assign(std::wstring(key), std::wstring(value));
  return -1;
}

int CQLMSetting::GetTempConfig(int, const wchar_t* key, wchar_t* buffer, int size,
                               const wchar_t* defaultValue) {
  if (!UserLoaded()) return -1;
  return Answer(tempSettings_, key, buffer, size, defaultValue);
}

int CQLMSetting::GetUnsupported(int, const wchar_t*, wchar_t*, int, const wchar_t*) { return -1; }

int CQLMSetting::SetUnsupported(int, const wchar_t*, const wchar_t*, int) { return -1; }

int CQLMSetting::PutAppConfig(const wchar_t* key, const wchar_t* value, int) {
  if (key != nullptr && value != nullptr) PutAppSetting(key, value);
  return 0;
}

void CQLMSetting::PutAppSetting(std::wstring_view key, std::wstring_view value) {
  auto [entry, added] = appSettings_.try_emplace(std::wstring(key), value);
  if (!added) entry->second.assign(value);
  appChanged_.emplace(key);
}

// Does not ask for a loaded user, so a value can be left here before login. It goes into the
// pending map, and GetUserConfig does not see it while it is only there.
int CQLMSetting::PutUserConfig(const wchar_t* key, const wchar_t* value, int) {
  if (key != nullptr && value != nullptr) pendingUserSettings_.insert_or_assign(key, value);
  return 0;
}

int CQLMSetting::GetProxyInfo(const char* target, int* type, char* host, int* port, int* needAuth,
                              char* user, char* password) {
  if (type == nullptr || port == nullptr || needAuth == nullptr) return 0;
  // The installation's preset and overrides take effect again at every
  // query, so they win over what the user chose since.
  ApplyProxyPresetFile();
  // Coming second, "ExtendCfg.ini" wins over "Custom.ini" for a proxy key that both set.
  // FillProxyPreset must follow both, since it takes the preset from the settings.
  ApplyAppOverrides(nvcommon::kAppProxyFirst, nvcommon::kAppProxyLast);
  FillProxyPreset(*this, proxyPreset_);
  if (proxyPreset_.useProxy == 0) return 0;
  *type = proxyPreset_.type;
  // The caller's type has already been written at this point, even when no lookup is set and the
  // answer is 0. Callers have to go by the result, not by the type.
  if (proxyPreset_.type == kProxyTypeSystem) {
    if (systemProxy_ == nullptr) return 0;
    return systemProxy_->GetProxyInfo(target, type, host, port, needAuth, user, password);
  }
  // The caller's places are 256 bytes, as the preset's fields.
  if (host != nullptr) std::memcpy(host, proxyPreset_.host, sizeof proxyPreset_.host);
  if (user != nullptr) std::memcpy(user, proxyPreset_.user, sizeof proxyPreset_.user);
  if (password != nullptr)
    std::memcpy(password, proxyPreset_.password, sizeof proxyPreset_.password);
  *port = proxyPreset_.port;
  *needAuth = proxyPreset_.needAuth;
  return 1;
}

// A separate flag from UserLoaded(), which tests userFilePath_. Login sets the path early and the
// flag last, so user settings can already be read and written while this still answers 0.
int CQLMSetting::IsUserConfigLoaded() { return userLoaded_; }

int CQLMSetting::LoadAppSettings() {
  if (!appFile_.Load(appSettings_)) {
    // Without a file the overrides come last, so an AppSetting entry can replace both the proxy
    // preset and the start-up state taken from the system.
    ApplyProxyPresetFile();
    TakeStartupStateFromSystem();
    ApplyAppOverrides(0, nvcommon::kAppKeyCount - 1);
    // The preset stays as created until the first GetProxyInfo fills it.
    return 0;
  }
  // With a file the overrides come first, so "Custom.ini" and the system's actual start-up state
  // win over AppSetting entries for the same keys.
  ApplyAppOverrides(0, nvcommon::kAppKeyCount - 1);
  ApplyProxyPresetFile();
  TakeStartupStateFromSystem();
  FillProxyPreset(*this, proxyPreset_);
  return 1;
}

ProxyPreset CQLMSetting::CurrentProxyPreset() {
  // Filled from the settings as they stand; unlike GetProxyInfo, this does not apply the
  // installation's files again.
  FillProxyPreset(*this, proxyPreset_);
  return proxyPreset_;
}

void CQLMSetting::SetProxyPreset(const ProxyPreset& record) {
  // The scope needs its name: an unnamed temporary would end before the call below, and each key
  // would be announced and saved on its own. The leading :: in that call picks the free function;
  // without it the name would find this member.
  qlm_module::SettingChangesScope together(this);
  ::SetProxyPreset(*this, proxyPreset_, record);
}
