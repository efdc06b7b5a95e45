// A module window's place among the lock's registered windows, from its
// creation to its destruction, so that it disappears while the client is
// locked. The handle is kept: a destroyed window has no id left to ask.
#pragma once

#include "qlm/types.h"
#include "services/module_services.h"

namespace dialogs {

class LockRegistration {
 public:
  // `window` is about to be shown: while locked it stays off the screen
  // until unlock. Nothing without a lock service.
  void Register(const qlm_module::ModuleServices& services, NativeWindow window);
  void Unregister(const qlm_module::ModuleServices& services);

 private:
  NativeWindow window_ = 0;
};

}  // namespace dialogs
