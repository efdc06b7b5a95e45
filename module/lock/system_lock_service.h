// The lock service as the module frame holds it: CQLMSystemLock published as
// "systemlock_interface", plus the unlock-window closing the store's event
// handler and the shutdown need.
#pragma once

#include <memory>

#include "frame/module_context.h"

namespace qlm_module {

std::unique_ptr<LockService> MakeSystemLockService(ModuleContext& module);

}  // namespace qlm_module
