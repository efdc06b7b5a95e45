#include "frame/module_context.h"
#include "lock/system_lock_service.h"
#include "nvcommon/qlm_function.h"
#include "proxy/check_workers.h"
#include "proxy/system_proxy_service.h"
#include "settings_window/settings_window_factory.h"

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

void EndProxyChecks(std::chrono::milliseconds limit) {
  if (const int left = proxy::EndCheckWorkers(limit); left > 0)
    QLMFunction::WriteLogFormat(1,
                                L"Shutdown: %d proxy check(s) still waiting for the network; the "
                                L"module stays loaded until the process ends.",
                                left);
}

}  // namespace qlm_module
