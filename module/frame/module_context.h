// Module-wide state: the host core and the module's three services, one of
// each, made by Dll_Startup and destroyed by Dll_Shutdown. Every other folder
// of the module reaches them through the accessors below; each may be null
// (before start-up, after shutdown, or while a service is not part of the
// build), and callers skip the work that needs an absent one.
#pragma once

#include <memory>

#include "qlm/app_core.h"
#include "qlm/system_lock.h"
#include "qlm/system_set.h"

class CQLMSetting;
class CDlgQLMSettingUnlock;

namespace qlm_module {

// What the frame and the store's event handler need from the lock service
// beyond the interface it publishes.
class LockService {
 public:
  virtual ~LockService() = default;
  // What "systemlock_interface" publishes.
  virtual qlm::IQLMSystemLock& Published() = 0;
  // Closes a held unlock window that still exists and forgets it. kPost does
  // not wait for the window (logout, quit, shutdown); kSend returns after the
  // window has handled the close (desktop switch).
  enum class CloseMode { kPost, kSend };
  virtual void CloseUnlockWindow(CloseMode mode) = 0;
};

// What the frame and the event handler need from the settings-window service.
// Each sheet operation does nothing while no sheet is open.
class SettingsWindowService {
 public:
  virtual ~SettingsWindowService() = default;
  // What "systemset_wnd" publishes.
  virtual qlm::IQLMSystemSet& Published() = 0;
  // The sheet rebuilds its page list (events 153 and 1200).
  virtual void RefreshPages() = 0;
  // Posts the sheet its "settings received" message (event 712).
  virtual void PostSettingsReceived() = 0;
  // Refreshes the State page when it has a window (event 702).
  virtual void RefreshStatePage() = 0;
};

// Members are destroyed in reverse order: lock service, settings window,
// store, which is the shutdown order as well.
struct ModuleContext {
  ModuleContext();
  ~ModuleContext();
  ModuleContext(const ModuleContext&) = delete;
  ModuleContext& operator=(const ModuleContext&) = delete;

  qlm::IAppCore* core = nullptr;
  std::unique_ptr<CQLMSetting> store;
  std::unique_ptr<SettingsWindowService> window;
  std::unique_ptr<LockService> lock;
  // The settings unlock dialog while one exists (it sets and clears this).
  CDlgQLMSettingUnlock* settingUnlockDialog = nullptr;
};

// The module's own state. It lives as long as the loaded library.
ModuleContext& Module();

qlm::IAppCore* Core();
CQLMSetting* Store();
LockService* Lock();
SettingsWindowService* SettingsWindow();

// Service factories (service_factories.cpp); null while the service is not
// part of the build.
std::unique_ptr<LockService> CreateLockService(ModuleContext& module);
std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleContext& module);

}  // namespace qlm_module
