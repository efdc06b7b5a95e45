// A plug-in with the two exports and nothing else: the host runs with it to
// show its own memory without the settings module.
#include "qlm/module.h"

extern "C" __attribute__((visibility("default"))) int Dll_Startup(qlm::IAppCore*) { return 0; }
extern "C" __attribute__((visibility("default"))) int Dll_Shutdown() { return 0; }
