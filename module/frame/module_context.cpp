#include "frame/module_context.h"

#include "frame/event_handler.h"
#include "settings/cqlm_setting.h"
#include "settings/system_proxy_lookup.h"
#include "settings/unlock_guesses.h"
#include "transfer/setting_transfer.h"

namespace qlm_module {

ModuleContext::ModuleContext() = default;
ModuleContext::~ModuleContext() = default;

qlm::IQLMSetting* ModuleContext::settingStore() const { return store.get(); }

SettingChanges* ModuleContext::settingChanges() const { return store.get(); }

UnlockGuard* ModuleContext::unlockGuard() const { return guesses.get(); }

ProxyPresetStore* ModuleContext::proxyPresetStore() const { return store.get(); }

bool ModuleContext::IsManagedSetting(std::wstring_view key) const {
  // Without a store, before Startup or after Shutdown, no key counts as managed.
  return store != nullptr && store->IsManagedSetting(key);
}

}  // namespace qlm_module
