/*
 * Keeps the registered handle between the two calls; zero means not registered, which makes an
 * extra Unregister harmless.
 */
#include "dialogs/lock_registration.h"

#include "services/lock_service.h"

namespace dialogs {

void LockRegistration::Register(const qlm_module::ModuleServices& services, NativeWindow window) {
  qlm_module::LockService* lock = services.lockService();
  if (lock == nullptr || window == 0) return;
  window_ = window;
  lock->RegisterWindowToShow(window_);
}

void LockRegistration::Unregister(const qlm_module::ModuleServices& services) {
  qlm_module::LockService* lock = services.lockService();
  // Uses the kept handle and must come before the reset that forgets it.
  if (window_ != 0 && lock != nullptr) lock->Published().UnregisterWindow(window_);
  window_ = 0;
}

}  // namespace dialogs
