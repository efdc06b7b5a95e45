#include "frame/module_context.h"
#include "lock/system_lock_service.h"
#include "settings_window/settings_window_factory.h"

namespace qlm_module {

// Each factory is the one place that makes its service.

std::unique_ptr<LockService> CreateLockService(ModuleServices& services) {
  return MakeSystemLockService(services);
}

std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleServices& services) {
  return MakeSettingsWindowService(services);
}

}  // namespace qlm_module
