// What the installation forces over the user's choice: the proxy preset of
// "Data/Custom.ini", the AppSetting and UsrSetting sections of
// "Data/ExtendCfg.ini" (both only read), and the system's actual start-up
// configuration.
#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "common/xml_characters.h"
#include "nvcommon/nv_start_helper.h"
#include "nvcommon/proxy_credentials.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "os/ini_profile.h"
#include "settings/cqlm_setting.h"

namespace {

constexpr std::size_t kOverrideRoom = 1023;

// <app dir>/Data/<name>, or empty without an installation folder.
std::string InstallationDataFile(const wchar_t* name) {
  std::wstring directory;
  if (!QLMFunction::GetAppDirectory(directory)) return {};
  // No separator is added after the directory, so GetAppDirectory has to deliver one at its end.
  return CStrConv::unicode_2_utf8(directory + L"Data/" + name);
}

// Only `text` is folded, so the second argument must already be in lower case: "HTTP" matches
// L"http", but nothing would match L"Http". Both lengths count, so "https" does not match L"http".
bool EqualsIgnoringCase(std::wstring_view text, std::wstring_view lowerCase) {
  return std::equal(
      text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
      [](wchar_t a, wchar_t b) { return static_cast<wchar_t>(std::towlower(a)) == b; });
}

// Puts into `settings`, without an event or a save, every entry of `section`
// of "Data/ExtendCfg.ini" that differs from its key's default, and marks it
// changed so that the next save of the family writes it; the count.
int PutOverrides(const wchar_t* section, const std::vector<const nvcommon::SettingKey*>& keys,
                 SettingMap& settings, ChangedKeys& changed) {
  const std::string path = InstallationDataFile(L"ExtendCfg.ini");
  if (path.empty()) return 0;
  // Read once for all the keys of a load.
  const os::Profile overrides = os::Profile::Read(path);
  int count = 0;
  for (const nvcommon::SettingKey* key : keys) {
    if (key == nullptr) continue;
    std::wstring value = overrides.String(section, key->name, key->defaultValue, kOverrideRoom);
    if (value.empty() || value == key->defaultValue) continue;
    settings.insert_or_assign(key->name, std::move(value));
    changed.emplace(key->name);
    ++count;
  }
  return count;
}

}  // namespace

void CQLMSetting::ApplyProxyPresetFile() {
  const std::string path = InstallationDataFile(L"Custom.ini");
  if (path.empty()) return;
  const os::Profile preset = os::Profile::Read(path);
  const std::wstring type = preset.String(L"Proxy", L"Type", L"", 127);
  if (type.empty()) return;
  const std::wstring server = preset.String(L"Proxy", L"Server", L"", 1023);
  const bool http = EqualsIgnoringCase(type, L"http");
  const bool socks = EqualsIgnoringCase(type, L"socks5");
  int useProxy = 0;
  if ((http || socks) && !server.empty()) {
    useProxy = 1;
  } else if (!EqualsIgnoringCase(type, L"none")) {
    return;
  }
  const int port = preset.Int(L"Proxy", L"Port", 80);
  const int authorize = preset.Int(L"Proxy", L"Authorize", 0);
  const std::wstring user = preset.String(L"Proxy", L"User", L"", 255);
  const std::wstring password = preset.String(L"Proxy", L"Pwd", L"", 255);
  // A preset whose credentials could not go into a request is not taken at
  // all, rather than half.
  const auto refused = [](const wchar_t* entry, int id, const std::wstring& value) {
    const std::optional<wchar_t> control =
        nvcommon::StoredCredentialControlCharacter(nvcommon::AppKeyName(id), value);
    if (control) {
      QLMFunction::WriteLogFormat(
          L"Custom.ini [Proxy] %s holds %s, which a proxy user name or password cannot hold; "
          L"the proxy preset is not taken.",
          entry, common::CharacterCode(*control));
    }
    return control.has_value();
  };
  if (refused(L"User", AppKey::KSProxyUsername, user) ||
      refused(L"Pwd", AppKey::KSProxyPasswd, password))
    return;

  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyUseProxy),
               common::DecimalText<wchar_t>(useProxy).c_str(), 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyType), http ? L"1" : socks ? L"2" : L"0", 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyHost), server.c_str(), 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyPort),
               common::DecimalText<wchar_t>(port).c_str(), 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyNeedAuth),
               common::DecimalText<wchar_t>(authorize).c_str(), 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyUsername), user.c_str(), 0);
  SetAppConfig(nvcommon::AppKeyName(AppKey::KSProxyPasswd), password.c_str(), 0);
}

void CQLMSetting::ApplyAppOverrides(int firstId, int lastId) {
  std::vector<const nvcommon::SettingKey*> keys;
  for (int id = firstId; id <= lastId; ++id) keys.push_back(nvcommon::FindAppKey(id));
  const int count = PutOverrides(L"AppSetting", keys, appSettings_, appChanged_);
  QLMFunction::WriteLogFormat(L"LoadExtendAppSetting %d", count);
}

void CQLMSetting::ApplyUserOverrides() {
  // Keys without a default are never overridden.
  std::vector<const nvcommon::SettingKey*> keys;
  for (int id = nvcommon::kUserFirstSetting; id < nvcommon::kUserSettingsEnd; ++id) {
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
    if (key->defaultValue[0] != L'\0') keys.push_back(key);
  }
  const int count = PutOverrides(L"UsrSetting", keys, userSettings_, userChanged_);
  QLMFunction::WriteLogFormat(L"LoadExtendUsrSetting %d", count);
}

std::optional<std::wstring> CQLMSetting::InstallationOverride(nvcommon::SettingFamily family,
                                                              const nvcommon::SettingKey& key) {
  const bool user = family == nvcommon::SettingFamily::kUser;
  // As at start-up and login: user keys without a default, and keys outside
  // the settings proper, are never overridden.
  if (user && (key.id < nvcommon::kUserFirstSetting || key.id >= nvcommon::kUserSettingsEnd ||
               key.defaultValue[0] == L'\0'))
    return std::nullopt;
  SettingMap forced;
  ChangedKeys notSaved;  // only asked, nothing put into the store
  if (PutOverrides(user ? L"UsrSetting" : L"AppSetting", {&key}, forced, notSaved) == 0)
    return std::nullopt;
  return std::move(forced.begin()->second);
}

void CQLMSetting::TakeStartupStateFromSystem() {
  int registryFlag = 0;
  CNVStartHelper::GetAutoStartReg(registryFlag);
  const bool serviceRegistered = CNVStartHelper::IsServiceRegisted();
  const bool serviceStartsApp = serviceRegistered && CNVStartHelper::GetServiceAutoStartApp();
  const int autoStart = (serviceStartsApp || registryFlag != 0) ? 1 : 0;
  const int serviceRun = serviceRegistered ? 1 : 0;
  // What the system does now is what the file must show at its next save.
  PutAppSetting(nvcommon::AppKeyName(AppKey::KSAutoStart), autoStart ? L"1" : L"0");
  PutAppSetting(nvcommon::AppKeyName(AppKey::KSServiceRun), serviceRun ? L"1" : L"0");
  PutAppSetting(nvcommon::AppKeyName(AppKey::KSAppStartUpMode),
                common::DecimalText<wchar_t>(autoStart) + common::DecimalText<wchar_t>(serviceRun));
}
