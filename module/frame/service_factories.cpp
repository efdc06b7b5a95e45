#include "frame/module_context.h"
#include "lock/system_lock_service.h"
#include "settings_window/settings_window_service.h"

namespace qlm_module {

// Each factory is the one place that makes its service.

std::unique_ptr<LockService> CreateLockService(ModuleContext& module) {
  return MakeSystemLockService(module);
}

std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleContext& module) {
  return MakeSettingsWindowService(module);
}

}  // namespace qlm_module
