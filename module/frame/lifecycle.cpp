#include "frame/lifecycle.h"

#include <cwchar>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/foreign_folder.h"
#include "common/str_conv.h"
#include "frame/event_handler.h"
#include "frame/module_context.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/nv_start_helper.h"
#include "nvcommon/product_configuration.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/setting_reader.h"
#include "os/environment.h"
#include "os/registry.h"
#include "os/root_only_path.h"
#include "qlm/events.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"
#include "settings/cqlm_setting.h"
#include "settings/system_proxy_lookup.h"
#include "settings/unlock_guesses.h"
#include "transfer/setting_transfer.h"

namespace qlm_module {
namespace {

constexpr int kLogLevelBufferSize = 40960;

// Root takes the request for a boot service only from an installation that
// nobody else can change: a configuration in a folder another user may write
// (a user's build or checkout) would let that user ask root for a service.
bool MayAskForTheService() {
  if (!common::RunsAsRoot()) return true;
  const common::Status trusted = os::CheckRootOnlyPath(nvcommon::ProductConfigurationPath());
  if (trusted.ok() || trusted.code() == common::StatusCode::kNotFound) return trusted.ok();
  QLMFunction::WriteLog(CStrConv::utf8_2_unicode("ServiceStart ignored: " + trusted.message()));
  return false;
}

// The product configuration can ask for the client's system service to be
// set up so that it starts the application.
void SetUpServiceAutoStart() {
  std::wstring value;
  if (!QLMFunction::GetNVSetting(L"ServiceStart", value)) return;
  if (nvcommon::ParseCInteger(value) != 1 || !MayAskForTheService()) return;
  if (CNVStartHelper::GetServiceAutoStartApp()) return;
  if (!CNVStartHelper::InstallService()) {
    QLMFunction::WriteLog(L"CNVStartHelper::InstallService Failed.");
    return;
  }
  if (CNVStartHelper::SetServiceAutoStartApp(1)) {
    QLMFunction::WriteLog(L"CNVStartHelper::SetServiceAutoStartApp Succeed.");
  }
}

void PassLogLevelOn(ModuleContext& module) {
  std::wstring level;
  nvcommon::ReadSetting(*module.store, nvcommon::SettingFamily::kApplication,
                        nvcommon::AppKeyName(AppKey::KSAppLogLevel), L"0", level,
                        kLogLevelBufferSize);
  // A positive level works as a switch: 1 and 5 both set the same kLogLevelFromSettings, while 0
  // or less leaves the host's level alone.
  if (nvcommon::ParseCInteger(level) <= 0) return;
  if (auto* log = qlm::FindHostService<qlm::ILogService>(module.core, qlm::kServiceLog)) {
    log->SetLogLevel(qlm::kLogLevelFromSettings);
  }
}

// The logged-in user's folder, else the application data folder.
std::unique_ptr<UnlockGuesses> MakeUnlockGuesses(ModuleContext& module) {
  CQLMSetting* store = module.store.get();
  return std::make_unique<UnlockGuesses>(
      common::RealFileSystem(),
      [store] {
        if (store->HasUser()) return store->userDataDirectory();
        std::wstring folder;
        if (!QLMFunction::GetAppDataDirectory(folder, 1)) folder.clear();
        return folder;
      },
      [] { return std::chrono::system_clock::now(); });
}

void Publish(ModuleContext& module) {
  qlm::IAppCore* core = module.core;
  if (core == nullptr) return;
  core->RegisterInterface(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(module.store.get()));
  if (module.transfer) {
    core->RegisterInterface(qlm::kServiceSettingTransfer,
                            static_cast<qlm::IQLMSettingTransfer*>(module.transfer.get()));
  }
  if (module.window) {
    core->RegisterInterface(qlm::kServiceSystemSet, &module.window->Published());
  }
  if (module.lock) {
    core->RegisterInterface(qlm::kServiceSystemLock, &module.lock->Published());
  }
}

}  // namespace

int Startup(ModuleContext& module, qlm::IAppCore* core) {
  module.core = core;
  if (!module.store) {
    module.store = std::make_unique<CQLMSetting>(module, common::RealFileSystem(),
                                                 os::RegistryHive(), &os::ProcessCommandLine);
  }
  if (!module.systemProxy) module.systemProxy = CreateSystemProxyLookup(module);
  module.store->SetSystemProxyLookup(module.systemProxy.get());
  module.store->LoadAppSettings();
  if (!module.transfer) {
    module.transfer =
        std::make_unique<transfer::CQLMSettingTransfer>(*module.store, common::RealFileSystem());
  }
  if (!module.guesses) module.guesses = MakeUnlockGuesses(module);
  if (!module.lock) module.lock = CreateLockService(module);
  if (!module.window) module.window = CreateSettingsWindowService(module);
  if (!module.events) module.events = std::make_unique<ModuleEventHandler>(module);

  SetUpServiceAutoStart();
  PassLogLevelOn(module);
  Publish(module);

  if (auto* events = qlm::FindHostService<qlm::IEventManager>(core, qlm::kServiceEventManager)) {
    events->AddHandler(qlm::kEventHandlerKind, module.events.get());
  }
  return 0;
}

int Shutdown(ModuleContext& module) {
  if (module.events) {
    if (auto* events =
            qlm::FindHostService<qlm::IEventManager>(module.core, qlm::kServiceEventManager)) {
      events->RemoveHandler(module.events.get());
    }
  }
  if (module.window) module.window->Published().CloseSettingsWnd();
  if (module.lock) {
    module.lock->CloseUnlockWindow(LockService::CloseMode::kPost);
    module.lock.reset();
  }
  module.window.reset();
  module.events.reset();
  module.transfer.reset();
  module.guesses.reset();
  module.store.reset();
  module.systemProxy.reset();
  EndProxyChecks(std::chrono::milliseconds(3500));
  // The host's core may go away with the module; nothing reaches it now.
  module.core = nullptr;
  return 0;
}

}  // namespace qlm_module
