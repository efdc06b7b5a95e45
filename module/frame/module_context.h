// The module's owning context: the host core and the module's services, one
// of each, made by Startup and destroyed by Shutdown. The lower folders see
// it only as a ModuleServices view handed to their constructors; the frame
// (and a test that builds its own context) reaches the members directly.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "qlm/app_core.h"
#include "services/lock_service.h"
#include "services/module_services.h"
#include "services/settings_window_service.h"

class CQLMSetting;
class SystemProxyLookup;
class UnlockGuesses;
namespace transfer {
class CQLMSettingTransfer;
}

namespace qlm_module {

class ModuleEventHandler;

// Members are destroyed in reverse order: event handler, lock service,
// settings window, transfer, store, which is the shutdown order as well.
class ModuleContext final : public ModuleServices {
 public:
  ModuleContext();
  ~ModuleContext();
  ModuleContext(const ModuleContext&) = delete;
  ModuleContext& operator=(const ModuleContext&) = delete;

  // ModuleServices
  qlm::IAppCore* hostCore() const override { return core; }
  qlm::IQLMSetting* settingStore() const override;
  LockService* lockService() const override { return lock.get(); }
  SettingChanges* settingChanges() const override;
  ProxyPresetStore* proxyPresetStore() const override;
  UnlockGuard* unlockGuard() const override;
  bool IsManagedSetting(std::wstring_view key) const override;
  OpenDialogs& openDialogs() override { return dialogs; }

  qlm::IAppCore* core = nullptr;
  // Outlives the store, which asks it for the system proxy.
  std::unique_ptr<SystemProxyLookup> systemProxy;
  std::unique_ptr<CQLMSetting> store;
  // The count of wrong lock passwords, beside the store's files.
  std::unique_ptr<UnlockGuesses> guesses;
  // "setting_transfer", over the store.
  std::unique_ptr<transfer::CQLMSettingTransfer> transfer;
  std::unique_ptr<SettingsWindowService> window;
  std::unique_ptr<LockService> lock;
  std::unique_ptr<ModuleEventHandler> events;
  OpenDialogs dialogs;
};

// Service factories (service_factories.cpp); null while the service is not
// part of the build.
std::unique_ptr<LockService> CreateLockService(ModuleServices& services);
std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleServices& services);
std::unique_ptr<SystemProxyLookup> CreateSystemProxyLookup(ModuleServices& services);
// Gives proxy checks that ran out of time up to `limit` to end and joins
// them; any still running keeps the module loaded, so that no worker runs in
// the module's code once the host unloads it.
void EndProxyChecks(std::chrono::milliseconds limit);

}  // namespace qlm_module
