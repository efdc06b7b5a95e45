#include "frame/event_handler.h"

#include <string>
#include <string_view>

#include "common/secure_wipe.h"
#include "frame/module_context.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/client_log.h"
#include "nvcommon/nv_func_debug_log.h"
#include "nvcommon/nv_start_helper.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/setting_reader.h"
#include "nvcommon/vista_helper.h"
#include "qlm/events.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"
#include "settings/cqlm_setting.h"
#include "ui/runtime.h"

namespace qlm_module {
namespace {

constexpr int kPathBufferSize = 260;

// Has no owner window and an empty caption; `topmost` adds the flag that keeps the box above other
// windows.
void ShowServiceError(std::string_view resourceKey, bool topmost) {
  ui::MessageBox(0, QLMFunction::GetDefineString(resourceKey), std::wstring(),
                 ui::kIconError | ui::kButtonsOk | (topmost ? ui::kTopmost : 0u));
}

// A user setting of up to `room` characters, or the catalogue's default; a
// longer one reads as empty.
std::wstring ReadUserValue(CQLMSetting& store, int id, int room) {
  // `id` must be in the user catalogue, since the entry's name and default are used directly.
  const nvcommon::SettingKey* key = nvcommon::FindUserKey(id);
  std::wstring value;
  nvcommon::ReadSetting(store, nvcommon::SettingFamily::kUser, key->name, key->defaultValue, value,
                        room);
  return value;
}

}  // namespace

int ModuleEventHandler::OnEvent(int code, std::intptr_t first, std::intptr_t second) {
  // Without a store every event is ignored. The result is 0 in all cases, whether or not the event
  // was handled.
  if (!module_.store) return 0;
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
      // For this event both parameters carry pointers to text, the key and its new value; the
      // handler allows for either being null.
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

void ModuleEventHandler::OnLoginState(std::intptr_t state) {
  switch (state) {
    case qlm::kLoginStatePending:
      module_.store->ForgetUserUntilLogin();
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

void ModuleEventHandler::OnLogin() {
  // A login's lines (what was read, saved and applied) go out together.
  nvcommon::LogBatch lines;
  CQLMSetting& store = *module_.store;
  if (!store.LogIn()) return;
  if (module_.lock) HandUnlockPasswordToLock();
  if (QLMFunction::IsAboveVista()) EnableSoftwareCadWhenAsked();
  int forceTcp = 0;
  if (QLMFunction::GetUserSetting(module_.core, UserKey::KSForceTCPTrans, forceTcp) &&
      forceTcp != 0) {
    if (auto* network =
            qlm::FindHostService<qlm::INetNetwork>(module_.core, qlm::kServiceNetwork)) {
      network->SetTransport(0);
    }
  }
  store.FinishLogIn();
}

void ModuleEventHandler::HandUnlockPasswordToLock() {
  // The previous user's password must not lock or unlock this user's client.
  module_.lock->ForgetUnlockPassword();
  // Read whole: a password cut to a path's length read as empty, which
  // switched the lock off.
  std::wstring password =
      ReadUserValue(*module_.store, UserKey::KSUnlockPassword, nvcommon::kLargestSettingRoom);
  // Passes on even an empty password. The pointer leads into the local string, so the wipe must
  // wait until the call is over.
  module_.lock->Published().SetUnlockPassword(password.c_str());
  common::SecureWipe(password);
}

void ModuleEventHandler::EnableSoftwareCadWhenAsked() {
  const std::wstring value =
      ReadUserValue(*module_.store, UserKey::KSVNCENABLESOFTWARECAD, kPathBufferSize);
  // Switches it on only if it is not on yet; a value of 0 does not switch it off.
  if (nvcommon::ParseCInteger(value) != 0 && !VISTAHelper::IsSoftwareCadEnabled()) {
    VISTAHelper::Enable_softwareCAD();
  }
}

void ModuleEventHandler::CloseWindows(bool waitForUnlockWindow) {
  if (waitForUnlockWindow) {
    // The unlock window must be gone before the desktop changes, so the
    // close is sent and handled before the handler goes on.
    if (module_.lock) module_.lock->CloseUnlockWindow(LockService::CloseMode::kSend);
    // Comes after the unlock window's close has been handled, the reverse of the order used below.
    if (module_.window) module_.window->Published().CloseSettingsWnd();
    return;
  }
  if (module_.window) module_.window->Published().CloseSettingsWnd();
  // Posted, so this returns without waiting, and the unlock window may still exist when the caller
  // goes on.
  if (module_.lock) module_.lock->CloseUnlockWindow(LockService::CloseMode::kPost);
}

void ModuleEventHandler::OnLogout() {
  // The session ends before the windows close, and LogOut follows only after the lock has dropped
  // the password.
  module_.store->EndUserSession();
  CloseWindows(false);
  if (module_.lock) module_.lock->ForgetUnlockPassword();
  module_.store->LogOut();
}

void ModuleEventHandler::OnQuit() {
  CloseWindows(false);
  module_.store->Quit();
}

void ModuleEventHandler::OnPreSetDesktop() {
  CNVFuncDebugLog scope(L"CPP_EVENTHANDLER(CQLMSetting, E_NV_EVENT_HCODE_PRE_SETDESKTOP)", 1);
  CloseWindows(true);
}

void ModuleEventHandler::OnUserSettingChanged(const wchar_t* key, const wchar_t* value) {
  // Done for every changed user setting, before the key test below lets only the transport setting
  // through.
  if (module_.window) module_.window->RefreshStatePage();
  if (key == nullptr || std::wstring_view(key) != nvcommon::UserKeyName(UserKey::KSForceTCPTrans))
    return;
  const int forceTcp = nvcommon::ParseCInteger(value != nullptr ? value : L"");
  if (auto* network = qlm::FindHostService<qlm::INetNetwork>(module_.core, qlm::kServiceNetwork)) {
    // The argument is the reverse of the setting: a value of "1" gives SetTransport(0), and "0"
    // gives SetTransport(1).
    network->SetTransport(forceTcp == 0 ? 1 : 0);
  }
}

// Relies on the pages writing KSAutoStart and KSServiceRun before
// KSAppStartUpMode, whose change brings this event.
void ModuleEventHandler::OnStartupModeChanged() {
  int autoStart = 0;
  int serviceRun = 0;
  QLMFunction::GetAppSetting(module_.core, AppKey::KSAutoStart, autoStart);
  QLMFunction::GetAppSetting(module_.core, AppKey::KSServiceRun, serviceRun);
  // The registry entry and the service exclude each other as ways to start the client. With
  // autoStart 1 and serviceRun 0 the service is removed and the entry is set; with both 1 the
  // service is told to start the client and the entry is cleared.
  if (serviceRun == 0) {
    // Uninstalls only a service that is registered, since this branch also runs when there never
    // was one.
    if (CNVStartHelper::IsServiceRegisted()) CNVStartHelper::UninstallService();
    CNVStartHelper::SetAutoStartReg(autoStart != 0 ? 1 : 0);
    return;
  }
  // A service that could not be installed is told whether or not it was to
  // start the client: the user asked for it either way.
  if (!CNVStartHelper::InstallService()) {
    ShowServiceError("Setting_Error_Install_Service", false);
  } else if (!CNVStartHelper::SetServiceAutoStartApp(autoStart != 0 ? 1 : 0)) {
    ShowServiceError("Setting_Error_Service_Install_Error", true);
  }
  // Runs after a failure too: while the service is chosen, the registry entry stays off even if
  // the service could not be set up.
  CNVStartHelper::SetAutoStartReg(0);
}

}  // namespace qlm_module
