// The plug-in's two exports; everything else in libqlmsetting.so is hidden.
#include "frame/lifecycle.h"
#include "qlm/module.h"

extern "C" __attribute__((visibility("default"))) int Dll_Startup(qlm::IAppCore* core) {
  return qlm_module::Startup(core);
}

extern "C" __attribute__((visibility("default"))) int Dll_Shutdown() {
  return qlm_module::Shutdown();
}
