/*
 * Opens the shared library, looks up its two exports and hands out an owner only when both exist;
 * destroying that owner unloads the library.
 */
#include "core/module_library.h"

#include <dlfcn.h>

namespace host {
namespace {

std::string LastDlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown dlopen error";
}

}  // namespace

common::Status ModuleLibrary::Open(const std::string& path,
                                   std::unique_ptr<ModuleLibrary>& module) {
  // Clears any older error, so the text read below belongs to these calls.
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return common::Status::NotFound(LastDlError());
  auto startup = reinterpret_cast<qlm::DllStartupFn>(dlsym(handle, "Dll_Startup"));
  auto shutdown = reinterpret_cast<qlm::DllShutdownFn>(dlsym(handle, "Dll_Shutdown"));
  if (startup == nullptr || shutdown == nullptr) {
    // Copied before dlclose, which may itself change dlerror's text.
    std::string error = LastDlError();
    dlclose(handle);
    return common::Status::InvalidArgument(error);
  }
  module.reset(new ModuleLibrary(handle, startup, shutdown));
  return common::Status::Ok();
}

ModuleLibrary::~ModuleLibrary() { dlclose(handle_); }

}  // namespace host
