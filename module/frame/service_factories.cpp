#include "frame/module_context.h"
#include "lock/system_lock_service.h"

namespace qlm_module {

// The settings window is not part of this build yet: start-up then does not
// publish it, and every step that needs it is skipped. Each factory is the
// one place that makes its service.

std::unique_ptr<LockService> CreateLockService(ModuleContext& module) {
  return MakeSystemLockService(module);
}

std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleContext&) {
  return nullptr;
}

}  // namespace qlm_module
