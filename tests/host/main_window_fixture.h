// The host's main window with the built plug-in behind a real host session,
// user 501 logged in and events delivered by the Qt event loop; for tests
// of what the window offers (lock, settings).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/event_pump.h"
#include "core/host_session.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "window/main_window.h"

namespace host_test {

// The parsed command line, with the module of this build.
inline host::HostOptions OptionsFor(const std::vector<std::string>& args) {
  host::ParseResult parsed = host::ParseCommandLine(args);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  host::HostOptions options = parsed.options;
  options.modulePath = QLM_TEST_MODULE_PATH;
  return options;
}

class MainWindowFixture : public ::testing::Test {
 protected:
  MainWindowFixture() : options(OptionsFor({"--user", "501", "window"})), session(options, err) {
    host::DeliverThroughEventLoop(session.core().events(), QCoreApplication::instance());
    EXPECT_EQ(session.Start(), 0) << err.str();
    window = std::make_unique<host::MainWindow>(session);
    window->show();
    qlm_test::ProcessPostedEvents();
  }
  ~MainWindowFixture() override {
    window.reset();
    session.Stop();
    session.core().events().SetWakeUp({});
    qlm_test::ProcessPostedEvents();
  }

  qlm_test::TestEnvironment environment;
  qlm_test::ScriptedRuntimeScope runtime;
  std::ostringstream err;
  host::HostOptions options;
  host::HostSession session;
  std::unique_ptr<host::MainWindow> window;
};

}  // namespace host_test
