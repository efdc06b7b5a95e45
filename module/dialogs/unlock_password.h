// The lock's unlock password as a page or dialog sets it: stored in
// KSUnlockPassword, then handed to the lock service (when there is one).
// A password the store refuses (nobody is logged in) is not handed over:
// the lock would otherwise hold a password that no setting keeps.
#pragma once

#include <string>

#include "qlm/types.h"
#include "services/module_services.h"

namespace dialogs {

// False when the store refused it; nothing changed then.
bool StoreUnlockPassword(const qlm_module::ModuleServices& services, const std::wstring& password);
// As StoreUnlockPassword, and a refusal is told in a message box owned by
// `owner`.
bool StoreUnlockPasswordOrTell(const qlm_module::ModuleServices& services,
                               const std::wstring& password, NativeWindow owner);

}  // namespace dialogs
