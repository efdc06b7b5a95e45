// The view of the module's services that the lower folders are given: the
// host core, the settings store, the lock service, the managed-setting rule
// and the dialogs open right now. Non-owning; the frame's ModuleContext is
// the one implementation the module makes, and tests make their own.
//
// Every service may be absent (before start-up, after shutdown, or while it
// is not part of the build), so callers ask at the moment of use and skip
// the work that needs an absent one.
#pragma once

#include <string_view>

#include "qlm/app_core.h"
#include "qlm/setting.h"

class CNVDialog;

namespace qlm_module {

class LockService;
class SettingChanges;
class ProxyPresetStore;
class UnlockGuard;

// Dialogs that a second request must find instead of opening another.
struct OpenDialogs {
  // The settings unlock dialog while one exists (it sets and clears this).
  CNVDialog* settingUnlock = nullptr;
};

class ModuleServices {
 public:
  virtual qlm::IAppCore* hostCore() const = 0;
  // What "setting_interface" publishes.
  virtual qlm::IQLMSetting* settingStore() const = 0;
  virtual LockService* lockService() const = 0;
  // The store's batch of changes; null without a store (or in a view that
  // offers none), and writes are then saved one by one.
  virtual SettingChanges* settingChanges() const { return nullptr; }
  // The store's proxy preset; null without a store (or in a view that
  // offers none).
  virtual ProxyPresetStore* proxyPresetStore() const { return nullptr; }
  // The count of wrong lock passwords; null in a view that keeps none, and
  // every try is then heard at once.
  virtual UnlockGuard* unlockGuard() const { return nullptr; }
  // Whether `key` is centrally managed; false without a store.
  virtual bool IsManagedSetting(std::wstring_view key) const = 0;
  virtual OpenDialogs& openDialogs() = 0;

 protected:
  ~ModuleServices() = default;
};

}  // namespace qlm_module
