// The settings window service as the module frame holds it: CQLMSystemSet,
// published as "systemset_wnd", plus the sheet hooks of the event handler.
#pragma once

#include <memory>

#include "services/module_services.h"
#include "services/settings_window_service.h"

namespace qlm_module {

std::unique_ptr<SettingsWindowService> MakeSettingsWindowService(ModuleServices& services);

}  // namespace qlm_module
