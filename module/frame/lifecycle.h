// Start-up and shutdown of the module, behind the two exports.
#pragma once

#include "qlm/app_core.h"

namespace qlm_module {

class ModuleContext;

// Keeps the core in `module`, makes the store (once) and loads the
// application settings, makes the other services when absent, sets up the
// client's system service when the product configuration asks for it,
// passes the log level on, publishes the services and subscribes the event
// handler to host events. Always 0.
int Startup(ModuleContext& module, qlm::IAppCore* core);

// Ends the subscription, then destroys the lock service, the settings window
// and the store of `module`, in that order. Saves nothing: every change was
// saved when made. Always 0, also without a prior Startup.
int Shutdown(ModuleContext& module);

}  // namespace qlm_module
