/*
 * Writes the setting first and updates the running lock only if that succeeded, so the two do not
 * drift apart.
 */
#include "dialogs/unlock_password.h"

#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "services/lock_service.h"
#include "ui/runtime.h"

namespace dialogs {

bool StoreUnlockPassword(const qlm_module::ModuleServices& services, const std::wstring& password) {
  if (!QLMFunction::SetUserSetting(services.hostCore(), UserKey::KSUnlockPassword, password))
    return false;
  // A missing lock service is no failure: the setting has been written, and the answer is true.
  if (qlm_module::LockService* lock = services.lockService()) {
    // The pointer leads into the caller's string and is valid only while that string lives
    // unchanged.
    lock->Published().SetUnlockPassword(password.c_str());
  }
  return true;
}

bool StoreUnlockPasswordOrTell(const qlm_module::ModuleServices& services,
                               const std::wstring& password, NativeWindow owner) {
  if (StoreUnlockPassword(services, password)) return true;
  ui::MessageBox(owner, QLMFunction::GetDefineString("Msg_App_Lock_Pwd_Not_Saved"),
                 QLMFunction::GetDefineString("Notify"), ui::kIconError | ui::kButtonsOk);
  return false;
}

}  // namespace dialogs
