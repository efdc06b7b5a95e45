// The built plug-in, loaded as a host loads it: dlopen, its two exports,
// dlclose. Shuts the module down and unloads it when the object goes.
#pragma once

#include <string>

#include "qlm/module.h"

namespace qlm_test {

class LoadedModule {
 public:
  LoadedModule() = default;
  ~LoadedModule() { Unload(); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // dlopen and resolve both exports; false (see error()) when either fails.
  bool Load(const char* path = QLM_TEST_MODULE_PATH);
  // Dll_Startup, loading first when needed; -1 when the module cannot be loaded.
  int Startup(qlm::IAppCore* core);
  int Shutdown();
  // Dll_Shutdown when started, then dlclose.
  void Unload();

  bool loaded() const { return handle_ != nullptr; }
  bool started() const { return started_; }
  void* handle() const { return handle_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  qlm::DllStartupFn startup_ = nullptr;
  qlm::DllShutdownFn shutdown_ = nullptr;
  bool started_ = false;
  std::string error_;
};

}  // namespace qlm_test
