// The settings window service as the module frame holds it: CQLMSystemSet,
// published as "systemset_wnd", plus the sheet hooks of the store's event
// handler.
#pragma once

#include <memory>

#include "frame/module_context.h"

namespace qlm_module {

std::unique_ptr<SettingsWindowService> MakeSettingsWindowService(ModuleContext& module);

}  // namespace qlm_module
