// The lock service as the module frame holds it: CQLMSystemLock published as
// "systemlock_interface", plus the unlock-window closing the event handler
// and the shutdown need.
#pragma once

#include <memory>

#include "services/lock_service.h"
#include "services/module_services.h"

namespace qlm_module {

std::unique_ptr<LockService> MakeSystemLockService(ModuleServices& services);

}  // namespace qlm_module
