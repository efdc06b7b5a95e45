#include "frame/module_context.h"

#include "settings/cqlm_setting.h"

namespace qlm_module {

ModuleContext::ModuleContext() = default;
ModuleContext::~ModuleContext() = default;

ModuleContext& Module() {
  // A function-local object: made on first use, destroyed when the library
  // is unloaded, after Dll_Shutdown has emptied it.
  static ModuleContext context;
  return context;
}

qlm::IAppCore* Core() { return Module().core; }
CQLMSetting* Store() { return Module().store.get(); }
LockService* Lock() { return Module().lock.get(); }
SettingsWindowService* SettingsWindow() { return Module().window.get(); }

}  // namespace qlm_module
