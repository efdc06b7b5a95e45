// The writer processes' host: the built plug-in loaded through its exports
// over a fake core, with user 501 logged in. The module is shut down and
// unloaded before the core it talks to goes.
#pragma once

#include <cstdio>

#include "qlm/qlm.h"
#include "support/fake_core.h"
#include "support/loaded_module.h"

namespace reliability_test {

struct LoggedInHost {
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::LoadedModule module;
  qlm::IQLMSetting* store = nullptr;

  // Loads and starts the module and logs the user in; false (the reason on
  // stderr, after `program`) when a step fails.
  bool Start(const char* program) {
    core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
    module.Startup(&core);
    if (!module.loaded()) {
      std::fprintf(stderr, "%s: %s\n", program, module.error().c_str());
      return false;
    }
    core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
    store = core.Service<qlm::IQLMSetting>(qlm::kServiceSetting);
    return store != nullptr && store->IsUserConfigLoaded() == 1;
  }
};

}  // namespace reliability_test
