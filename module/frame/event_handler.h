// The module's handler of host events: login and logout, quit, the desktop
// switch, changed settings and the start-up mode, and the window events
// passed on to the settings sheet. It calls the store's operations and
// drives the lock service and the settings window around them. Runs on the
// host's event thread; every step that needs an absent service is skipped.
#pragma once

#include <cstdint>

#include "qlm/app_core.h"

namespace qlm_module {

class ModuleContext;

class ModuleEventHandler final : public qlm::IEventHandler {
 public:
  explicit ModuleEventHandler(ModuleContext& module) : module_(module) {}

  // qlm::IEventHandler: always 0.
  int OnEvent(int code, std::intptr_t first, std::intptr_t second) override;

 private:
  void OnLoginState(std::intptr_t state);
  void OnLogin();
  void OnLogout();
  void OnQuit();
  void OnPreSetDesktop();
  void OnUserSettingChanged(const wchar_t* key, const wchar_t* value);
  void OnStartupModeChanged();
  // The next user's lock password, an empty one included: the previous
  // user's password must not stay able to lock and unlock this client.
  void HandUnlockPasswordToLock();
  void EnableSoftwareCadWhenAsked();
  void CloseWindows(bool waitForUnlockWindow);

  ModuleContext& module_;
};

}  // namespace qlm_module
