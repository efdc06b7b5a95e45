// The settings module, loaded with dlopen and reached only through its two
// exports and the services it registers.
#pragma once

#include <memory>
#include <string>

#include "common/status.h"
#include "qlm/module.h"

namespace host {

class ModuleLibrary {
 public:
  // Loads `path` and resolves Dll_Startup and Dll_Shutdown. The error
  // carries dlerror's text.
  static common::Status Open(const std::string& path, std::unique_ptr<ModuleLibrary>& module);
  ~ModuleLibrary();  // dlclose
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  int Startup(qlm::IAppCore* core) { return startup_(core); }
  int Shutdown() { return shutdown_(); }

 private:
  ModuleLibrary(void* handle, qlm::DllStartupFn startup, qlm::DllShutdownFn shutdown)
      : handle_(handle), startup_(startup), shutdown_(shutdown) {}

  void* handle_;
  qlm::DllStartupFn startup_;
  qlm::DllShutdownFn shutdown_;
};

}  // namespace host
