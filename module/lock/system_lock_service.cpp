/*
 * Puts a CQLMSystemLock behind the LockService interface by forwarding each call to it, so that
 * users of the factory need not know the concrete class.
 */
#include "lock/system_lock_service.h"

#include "lock/cqlm_system_lock.h"

namespace qlm_module {
namespace {

class SystemLockService final : public LockService {
 public:
  explicit SystemLockService(ModuleServices& services) : lock_(services) {}

  qlm::IQLMSystemLock& Published() override { return lock_; }
  void CloseUnlockWindow(CloseMode mode) override { lock_.CloseUnlockWindow(mode); }
  void RegisterWindowToShow(NativeWindow window) override { lock_.RegisterWindowToShow(window); }
  void ForgetUnlockPassword() override { lock_.ForgetUnlockPassword(); }

 private:
  // Held by value, so the reference from Published is valid only while this service lives.
  CQLMSystemLock lock_;
};

}  // namespace

std::unique_ptr<LockService> MakeSystemLockService(ModuleServices& services) {
  return std::make_unique<SystemLockService>(services);
}

}  // namespace qlm_module
