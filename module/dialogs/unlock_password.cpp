#include "dialogs/unlock_password.h"

#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "services/lock_service.h"

namespace dialogs {

void StoreUnlockPassword(const qlm_module::ModuleServices& services, const std::wstring& password) {
  QLMFunction::SetUserSetting(services.hostCore(), UserKey::KSUnlockPassword, password);
  if (qlm_module::LockService* lock = services.lockService()) {
    lock->Published().SetUnlockPassword(password.c_str());
  }
}

}  // namespace dialogs
