/*
 * Opens the plug-in, resolves its entry points and forwards calls to them, tracking whether a
 * shutdown is still due before the library is closed.
 */
#include "support/loaded_module.h"

#include <dlfcn.h>

namespace qlm_test {

bool LoadedModule::Load(const char* path) {
  if (handle_ != nullptr) return true;
  handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = dlerror();
    return false;
  }
  startup_ = reinterpret_cast<qlm::DllStartupFn>(dlsym(handle_, "Dll_Startup"));
  shutdown_ = reinterpret_cast<qlm::DllShutdownFn>(dlsym(handle_, "Dll_Shutdown"));
  if (startup_ == nullptr || shutdown_ == nullptr) {
    error_ = "the module lacks Dll_Startup or Dll_Shutdown";
    // Clears the handle as well, so a later Load opens the library again instead of returning
    // early.
    Unload();
    return false;
  }
  return true;
}

int LoadedModule::Startup(qlm::IAppCore* core) {
  if (!Load()) return -1;
  // Set whatever Dll_Startup returns, so Unload calls Dll_Shutdown even after a failed start.
  started_ = true;
  return startup_(core);
}

int LoadedModule::Shutdown() {
  started_ = false;
  return shutdown_ != nullptr ? shutdown_() : -1;
}

void LoadedModule::Unload() {
  // Must come before dlclose, since shutdown_ points into the library.
  if (started_) Shutdown();
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  startup_ = nullptr;
  shutdown_ = nullptr;
}

}  // namespace qlm_test
