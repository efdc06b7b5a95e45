#include "frame/module_context.h"

namespace qlm_module {

// The lock service and the settings window are not part of this build yet:
// start-up then publishes neither, and every step that needs one is skipped.
// Each factory becomes the one place that makes its service.

std::unique_ptr<LockService> CreateLockService(ModuleContext&) { return nullptr; }

std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleContext&) {
  return nullptr;
}

}  // namespace qlm_module
