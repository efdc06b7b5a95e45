// The module's exports. A host dlopen()s libqlmsetting.so, calls Dll_Startup
// once with its core and Dll_Shutdown once before dlclose(). Both return 0.
#pragma once

#include "qlm/app_core.h"

extern "C" {
int Dll_Startup(qlm::IAppCore* core);
int Dll_Shutdown();
}

namespace qlm {
using DllStartupFn = int (*)(IAppCore*);
using DllShutdownFn = int (*)();
inline constexpr const char* kModuleFileName = "libqlmsetting.so";
}  // namespace qlm
