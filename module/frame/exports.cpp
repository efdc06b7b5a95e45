// The plug-in's two exports; everything else in libqlmsetting.so is hidden.
#include "frame/lifecycle.h"
#include "frame/module_context.h"
#include "qlm/module.h"

namespace {

// The plug-in's one context: made on first use, destroyed when the library
// is unloaded, after Dll_Shutdown has emptied it.
qlm_module::ModuleContext& PluginContext() {
  static qlm_module::ModuleContext context;
  return context;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Dll_Startup(qlm::IAppCore* core) {
  return qlm_module::Startup(PluginContext(), core);
}

extern "C" __attribute__((visibility("default"))) int Dll_Shutdown() {
  return qlm_module::Shutdown(PluginContext());
}
