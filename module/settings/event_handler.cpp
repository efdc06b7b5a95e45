// The store as the module's handler of host events: login and logout, quit,
// the desktop switch, changed settings and the start-up mode, and the window
// events passed on to the settings sheet. Runs on the host's event thread;
// the lock service and the settings window may be absent, and every step
// that needs one is then skipped.
#include <array>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "frame/find_service.h"
#include "frame/module_context.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/nv_func_debug_log.h"
#include "nvcommon/nv_start_helper.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/vista_helper.h"
#include "qlm/events.h"
#include "qlm/host_services.h"
#include "qlm/services.h"
#include "settings/cqlm_setting.h"
#include "settings/settings_document.h"
#include "ui/runtime.h"

namespace {

constexpr int kEditionModeUICore = 3;
constexpr int kPathBufferSize = 260;

void ShowServiceError(std::string_view resourceKey, bool topmost) {
  ui::MessageBox(0, QLMFunction::GetDefineString(resourceKey), std::wstring(),
                 ui::kIconError | ui::kButtonsOk | (topmost ? ui::kTopmost : 0u));
}

}  // namespace

int CQLMSetting::OnEvent(int code, std::intptr_t first, std::intptr_t second) {
  switch (code) {
    case qlm::kEventPreSetDesktop:
      OnPreSetDesktop();
      break;
    case qlm::kEventQuit:
      OnQuit();
      break;
    case qlm::kEventLoginState:
      OnLoginState(first);
      break;
    case qlm::kEventPagesRefresh:
    case qlm::kEventPagesRefreshLate:
      if (module_.window) module_.window->RefreshPages();
      break;
    case qlm::kEventUserSettingChanged:
      OnUserSettingChanged(reinterpret_cast<const wchar_t*>(first),
                           reinterpret_cast<const wchar_t*>(second));
      break;
    case qlm::kEventStartupModeChanged:
      OnStartupModeChanged();
      break;
    case qlm::kEventSettingsReceived:
      if (module_.window) module_.window->PostSettingsReceived();
      break;
    default:
      break;
  }
  return 0;
}

void CQLMSetting::OnLoginState(std::intptr_t state) {
  switch (state) {
    case qlm::kLoginStatePending:
      userLoaded_ = 0;
      userDataDirectory_.clear();
      break;
    case qlm::kLoginStateLoggedIn:
      OnLogin();
      break;
    case qlm::kLoginStateLoggedOut:
      OnLogout();
      break;
    default:
      break;
  }
}

void CQLMSetting::OnLogin() {
  std::wstring directory;
  if (!QLMFunction::GetUserDataDirectory(core(), directory, 1) || directory.empty()) {
    // Without the user's folder the settings would be written relative to the
    // working folder; no user is loaded instead.
    userLoaded_ = 0;
    userDataDirectory_.clear();
    userFilePath_.clear();
    QLMFunction::WriteLog(L"CQLMSetting login: the user data directory is unknown");
    return;
  }
  userDataDirectory_ = directory;
  userFilePath_ = userDataDirectory_ + kUserSettingsFileName;
  syncSettings_.clear();
  tempSettings_.clear();
  ResetUserSettings();
  LoadUserSettings();
  SaveUserSettings();
  ApplyUserOverrides();

  if (module_.lock) {
    std::array<wchar_t, kPathBufferSize> password{};
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(UserKey::KSUnlockPassword);
    if (GetUserConfig(key->name, password.data(), kPathBufferSize, key->defaultValue) != 0) {
      password[0] = L'\0';
    }
    // An empty password is handed over too: the previous user's password must
    // not stay able to lock and unlock this user's client.
    module_.lock->Published().SetUnlockPassword(password.data());
    password.fill(L'\0');
  }
  if (QLMFunction::IsAboveVista()) {
    std::array<wchar_t, kPathBufferSize> value{};
    const nvcommon::SettingKey* key = nvcommon::FindUserKey(UserKey::KSVNCENABLESOFTWARECAD);
    GetUserConfig(key->name, value.data(), kPathBufferSize, key->defaultValue);
    if (nvcommon::ParseCInteger(value.data()) != 0 && !VISTAHelper::IsSoftwareCadEnabled()) {
      VISTAHelper::Enable_softwareCAD();
    }
  }
  int forceTcp = 0;
  if (QLMFunction::GetUserSetting(core(), UserKey::KSForceTCPTrans, forceTcp) && forceTcp != 0) {
    if (auto* network =
            qlm_module::FindHostService<qlm::INetNetwork>(core(), qlm::kServiceNetwork)) {
      network->SetTransport(0);
    }
  }
  ApplyLaunchAuthCode();
  userLoaded_ = 1;
}

void CQLMSetting::OnLogout() {
  userLoaded_ = 0;
  syncSettings_.clear();
  tempSettings_.clear();
  if (module_.window) module_.window->Published().CloseSettingsWnd();
  if (module_.lock) module_.lock->CloseUnlockWindow(qlm_module::LockService::CloseMode::kPost);
  CleanHistory();
  if (QLMFunction::GetQLMMode() != kEditionModeUICore) {
    if (QLMFunction::IsQuitAndUpdate()) {
      QLMFunction::WriteLog(L"CQLMSetting logout update");
    } else {
      QLMFunction::WriteLog(L"CQLMSetting logout normal");
      ClearRandomVisitPassword();
    }
  }
  userDataDirectory_.clear();
  userFilePath_.clear();
}

void CQLMSetting::OnQuit() {
  if (module_.window) module_.window->Published().CloseSettingsWnd();
  if (module_.lock) module_.lock->CloseUnlockWindow(qlm_module::LockService::CloseMode::kPost);
  if (QLMFunction::GetQLMMode() == kEditionModeUICore) return;
  CleanHistory();
  if (QLMFunction::IsQuitAndUpdate()) {
    QLMFunction::WriteLog(L"CQLMSetting Update quit");
  } else {
    QLMFunction::WriteLog(L"CQLMSetting normal quit");
    ClearRandomVisitPassword();
  }
}

void CQLMSetting::OnPreSetDesktop() {
  CNVFuncDebugLog scope(L"CPP_EVENTHANDLER(CQLMSetting, E_NV_EVENT_HCODE_PRE_SETDESKTOP)", 1);
  // The unlock window must be gone before the desktop changes, so the close
  // is sent and handled before the handler goes on.
  if (module_.lock) module_.lock->CloseUnlockWindow(qlm_module::LockService::CloseMode::kSend);
  if (module_.window) module_.window->Published().CloseSettingsWnd();
}

void CQLMSetting::OnUserSettingChanged(const wchar_t* key, const wchar_t* value) {
  if (module_.window) module_.window->RefreshStatePage();
  if (key == nullptr || std::wstring_view(key) != L"KSForceTCPTrans") return;
  const int forceTcp = nvcommon::ParseCInteger(value != nullptr ? value : L"");
  if (auto* network = qlm_module::FindHostService<qlm::INetNetwork>(core(), qlm::kServiceNetwork)) {
    network->SetTransport(forceTcp == 0 ? 1 : 0);
  }
}

// Relies on the pages writing KSAutoStart and KSServiceRun before
// KSAppStartUpMode, whose change brings this event.
void CQLMSetting::OnStartupModeChanged() {
  int autoStart = 0;
  int serviceRun = 0;
  QLMFunction::GetAppSetting(core(), AppKey::KSAutoStart, autoStart);
  QLMFunction::GetAppSetting(core(), AppKey::KSServiceRun, serviceRun);
  if (serviceRun == 0) {
    if (CNVStartHelper::IsServiceRegisted()) CNVStartHelper::UninstallService();
    CNVStartHelper::SetAutoStartReg(autoStart != 0 ? 1 : 0);
    return;
  }
  if (!CNVStartHelper::InstallService()) {
    if (autoStart != 0) ShowServiceError("Setting_Error_Install_Service", false);
  } else if (!CNVStartHelper::SetServiceAutoStartApp(autoStart != 0 ? 1 : 0)) {
    ShowServiceError("Setting_Error_Service_Install_Error", true);
  }
  CNVStartHelper::SetAutoStartReg(0);
}

void CQLMSetting::CleanHistory() {
  std::wstring value;
  if (!QLMFunction::GetUserSetting(core(), UserKey::KSExitClearHistory, value)) return;
  if (value != L"1" || userDataDirectory_.empty()) return;
  CFileio::DeleteFolder(userDataDirectory_ + kHistoryFolderName);
}

void CQLMSetting::ClearRandomVisitPassword() {
  QLMFunction::SetUserSetting(core(), UserKey::KSVisitRandomPassword, std::wstring());
}
