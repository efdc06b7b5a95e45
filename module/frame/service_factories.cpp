/*
 * Ties each service interface to its concrete class, so the code that starts the module needs none
 * of their headers, and provides the wait for proxy workers at shutdown.
 */
#include "frame/module_context.h"
#include "lock/system_lock_service.h"
#include "proxy/proxy_auth_check_thread.h"
#include "proxy/system_proxy_service.h"
#include "settings_window/settings_window_factory.h"

#include <thread>

namespace qlm_module {

// Each factory is the one place that makes its service.

std::unique_ptr<LockService> CreateLockService(ModuleServices& services) {
  return MakeSystemLockService(services);
}

std::unique_ptr<SettingsWindowService> CreateSettingsWindowService(ModuleServices& services) {
  return MakeSettingsWindowService(services);
}

std::unique_ptr<SystemProxyLookup> CreateSystemProxyLookup(ModuleServices& services) {
  return std::make_unique<proxy::SystemProxyService>(services);
}

// Polls every 10 ms and returns at once when no worker runs; a limit of 3500 ms means at most
// about 350 rounds. The caller is not told whether workers remain.
void WaitForProxyChecks(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (CNVProxyAuthCheckThread::RunningCount() != 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace qlm_module
