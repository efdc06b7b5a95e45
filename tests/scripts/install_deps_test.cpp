// scripts/install-deps with the package tools and the service manager
// stubbed (stubs/ beside this file, over state files of the test's own), in
// a user and mount namespace where /run (which tells systemd is running) and
// /etc/init.d are the test's: a machine's own squid and tinyproxy are left as
// they were; what the install started or enabled goes again.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_environment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kStubs = fs::path(QLM_TEST_SOURCE_DIR) / "tests/scripts/stubs";

int RunCommand(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool NamespacesAvailable() {
  return RunCommand({"unshare", "--user", "--map-root-user", "--mount", "true"}) == 0;
}

struct ServiceState {
  bool installed = false;
  bool enabled = false;
  bool running = false;
  bool bootDisabled = false;  // update-rc.d SERVICE disable ran
  bool operator==(const ServiceState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ServiceState& s) {
  return out << "{installed " << s.installed << ", enabled " << s.enabled << ", running "
             << s.running << ", boot links disabled " << s.bootDisabled << "}";
}

class InstallDepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NamespacesAvailable()) GTEST_SKIP() << "no user and mount namespaces here";
  }

  // A machine with these services, and systemd running or not.
  void Machine(bool systemd, const ServiceState& tinyproxy, const ServiceState& squid) {
    for (const fs::path& dir : {state(), run(), initScripts()}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    if (systemd) fs::create_directories(run() / "systemd" / "system");
    Put("tinyproxy", tinyproxy);
    Put("squid", squid);
  }

  fs::path state() const { return env.root() / "state"; }
  fs::path run() const { return env.root() / "run"; }
  fs::path initScripts() const { return env.root() / "init.d"; }

  void Put(const std::string& service, const ServiceState& s) {
    const auto mark = [&](bool on, const char* what) {
      if (on) qlm_test::WriteFileText(state() / (service + what), "");
    };
    mark(s.installed, ".installed");
    mark(s.enabled, ".enabled");
    mark(s.running, ".running");
    if (s.installed) fs::copy_file(kStubs / "init-script", initScripts() / service);
  }
  ServiceState Get(const std::string& service) const {
    const auto marked = [&](const char* what) { return fs::exists(state() / (service + what)); };
    return {marked(".installed"), marked(".enabled"), marked(".running"), marked(".boot-disabled")};
  }

  // 0 when the script ran to its end.
  int InstallDeps() {
    const std::string script =
        "mount --bind \"$1\" /run && mount --bind \"$2\" /etc/init.d && export STUB_STATE=\"$3\" "
        "PATH=\"$4:$PATH\" && exec bash \"$5\" >\"$3/output\" 2>&1";
    return RunCommand({"unshare", "--user", "--map-root-user", "--mount", "--", "bash", "-c",
                       script, "bash", run().string(), initScripts().string(), state().string(),
                       kStubs.string(), std::string(QLM_TEST_SOURCE_DIR) + "scripts/install-deps"});
  }
  std::string Output() const { return qlm_test::ReadFileText(state() / "output"); }
  bool Installed() const {
    return qlm_test::ReadFileText(state() / "log").find("apt-get install") != std::string::npos;
  }

  qlm_test::TestEnvironment env;
};

TEST_F(InstallDepsTest, TheMachinesOwnProxyServicesAreLeftAsTheyWere) {
  struct Case {
    const char* name;
    bool systemd;
    ServiceState tinyproxy;
    ServiceState squid;
  };
  const Case cases[] = {
      {"systemd: enabled and running; enabled, stopped",
       true,
       {true, true, true},
       {true, true, false}},
      {"systemd: running, not enabled; neither", true, {true, false, true}, {true, false, false}},
      {"init scripts: running; stopped", false, {true, false, true}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine(c.systemd, c.tinyproxy, c.squid);
    ASSERT_EQ(InstallDeps(), 0) << Output();
    EXPECT_TRUE(Installed());
    EXPECT_EQ(Get("tinyproxy"), c.tinyproxy);
    EXPECT_EQ(Get("squid"), c.squid);
  }
}

TEST_F(InstallDepsTest, ProxyServicesThatTheInstallBroughtAreStoppedAndNotStartedAtBoot) {
  for (const bool systemd : {true, false}) {
    SCOPED_TRACE(systemd ? "systemd" : "init scripts");
    Machine(systemd, {}, {});
    ASSERT_EQ(InstallDeps(), 0) << Output();
    // Without systemd the package's boot links are turned off.
    const ServiceState expected{true, false, false, !systemd};
    EXPECT_EQ(Get("tinyproxy"), expected);
    EXPECT_EQ(Get("squid"), expected);
  }
}

}  // namespace
