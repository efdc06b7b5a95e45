// The lock's unlock password as a page or dialog sets it: stored in
// KSUnlockPassword, then handed to the lock service (when there is one).
#pragma once

#include <string>

#include "services/module_services.h"

namespace dialogs {

void StoreUnlockPassword(const qlm_module::ModuleServices& services, const std::wstring& password);

}  // namespace dialogs
