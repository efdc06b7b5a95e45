#include "os/environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "common/file_system.h"
#include "os/process_arguments.h"

#include "support/test_environment.h"

namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  // Gives a known start on any machine: no overrides and a fixed HOME. Call it before a test sets
  // its own variables, since it would clear them again.
  void UnsetAll() {
    for (const char* name :
         {"QLM_APP_DIR", "QLM_DATA_DIR", "QLM_REGISTRY_DIR", "QLM_AUTOSTART_DIR", "QLM_SERVICE_DIR",
          "QLM_LOG_FILE", "QLM_ADMIN", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR"})
      env_.SetVariable(name, std::nullopt);
    env_.SetVariable("HOME", "/home/tester");
  }
  qlm_test::TestEnvironment env_;
};

TEST_F(EnvironmentTest, UnsetVariablesGiveTheXdgDefaults) {
  UnsetAll();
  EXPECT_EQ(os::DataDirectory(), "/home/tester/.config/norvo/");
  EXPECT_EQ(os::AutostartDirectory(), "/home/tester/.config/autostart/");
  EXPECT_EQ(os::RegistryDirectory(), "/var/lib/norvo/registry/");
  EXPECT_EQ(os::ServiceDirectory(), "/etc/systemd/system/");
  EXPECT_EQ(os::LogFilePath(), "/home/tester/.config/norvo/logs/client.log");
  EXPECT_EQ(os::DownloadDirectory(), "/home/tester/Downloads/");
  // This default depends on where the test program lies, so only its form can be checked.
  EXPECT_FALSE(os::AppDirectory().empty());
  EXPECT_EQ(os::AppDirectory().back(), '/');
}

TEST_F(EnvironmentTest, XdgVariablesMoveTheDefaultsAndRelativeOnesAreIgnored) {
  UnsetAll();
  env_.SetVariable("XDG_CONFIG_HOME", "/xdg/config");
  env_.SetVariable("XDG_DOWNLOAD_DIR", "/xdg/dl/");
  EXPECT_EQ(os::DataDirectory(), "/xdg/config/norvo/");
  EXPECT_EQ(os::AutostartDirectory(), "/xdg/config/autostart/");
  EXPECT_EQ(os::LogFilePath(), "/xdg/config/norvo/logs/client.log");
  EXPECT_EQ(os::DownloadDirectory(), "/xdg/dl/");

  // A relative path and an empty value both count as unset, which brings back the defaults under
  // HOME.
  env_.SetVariable("XDG_CONFIG_HOME", "relative/config");
  env_.SetVariable("XDG_DOWNLOAD_DIR", "");
  EXPECT_EQ(os::DataDirectory(), "/home/tester/.config/norvo/");
  EXPECT_EQ(os::DownloadDirectory(), "/home/tester/Downloads/");
}

TEST_F(EnvironmentTest, OwnVariablesWinAndFoldersGetTheirSlash) {
  UnsetAll();
  env_.SetVariable("XDG_CONFIG_HOME", "/xdg/config");
  env_.SetVariable("QLM_APP_DIR", "/opt/app");
  // This one already ends in a slash and must not get a second; the others are given without one.
  env_.SetVariable("QLM_DATA_DIR", "/d/");
  env_.SetVariable("QLM_REGISTRY_DIR", "/r");
  env_.SetVariable("QLM_AUTOSTART_DIR", "/a");
  env_.SetVariable("QLM_SERVICE_DIR", "/s");
  EXPECT_EQ(os::AppDirectory(), "/opt/app/");
  EXPECT_EQ(os::DataDirectory(), "/d/");
  EXPECT_EQ(os::RegistryDirectory(), "/r/");
  EXPECT_EQ(os::AutostartDirectory(), "/a/");
  EXPECT_EQ(os::ServiceDirectory(), "/s/");
  // The log path follows the data folder until QLM_LOG_FILE names a file, which is then used
  // unchanged.
  EXPECT_EQ(os::LogFilePath(), "/d/logs/client.log");
  env_.SetVariable("QLM_LOG_FILE", "/l/x.log");
  EXPECT_EQ(os::LogFilePath(), "/l/x.log");
}

TEST_F(EnvironmentTest, AdministratorAndFlagsAreReadAtEachCall) {
  env_.SetVariable("QLM_ADMIN", "1");
  EXPECT_TRUE(os::IsAdministrator());
  env_.SetVariable("QLM_ADMIN", "0");
  EXPECT_FALSE(os::IsAdministrator());
  env_.SetVariable("QLM_ADMIN", std::nullopt);
  // Without the variable the effective user decides, so the check holds for root and for ordinary
  // users.
  EXPECT_EQ(os::IsAdministrator(), ::geteuid() == 0);

  // Only the exact text "1" switches a flag on: there is no trimming, no prefix match and no word
  // such as yes.
  for (const char* value : {"0", "", "yes", "11", " 1"}) {
    SCOPED_TRACE(value);
    env_.SetVariable("QLM_QUIT_AND_UPDATE", value);
    EXPECT_FALSE(os::FlagVariable("QLM_QUIT_AND_UPDATE"));
  }
  env_.SetVariable("QLM_QUIT_AND_UPDATE", "1");
  EXPECT_TRUE(os::FlagVariable("QLM_QUIT_AND_UPDATE"));
  env_.SetVariable("QLM_QUIT_AND_UPDATE", std::nullopt);
  EXPECT_FALSE(os::FlagVariable("QLM_QUIT_AND_UPDATE"));
}

TEST_F(EnvironmentTest, CommandLineIsTheArgumentsJoinedBySpaces) {
  std::wstring line = os::ProcessCommandLine();
  ASSERT_FALSE(line.empty());
  // Linux separates a process's arguments with NUL characters; none may remain, not even as a
  // blank at the end.
  EXPECT_EQ(line.find(L'\0'), std::wstring::npos);
  EXPECT_NE(line.find(L"os_tests"), std::wstring::npos);
  EXPECT_NE(line.back(), L' ');
  EXPECT_EQ(line.find(L"  "), std::wstring::npos);
}

// The memory the kernel shows as /proc/self/cmdline, and an erasure there
// that the kernel shows at once.
TEST(ProcessArguments, ErasingInTheArgumentMemoryShowsInProcCmdline) {
  std::string shown;
  ASSERT_TRUE(
      common::ReadRegularFile("/proc/self/cmdline", shown, common::FinalLink::kFollow).ok());
  const std::span<char> memory = os::ArgumentMemory();
  ASSERT_EQ(std::string(memory.begin(), memory.end()), shown);

  const std::string program = shown.substr(0, shown.find('\0'));
  const std::size_t slash = program.rfind('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_FALSE(os::EraseArgumentText(memory, "no such argument text", 0));
  // The program's file name goes, its folder stays.
  ASSERT_TRUE(os::EraseArgumentText(memory, program, slash + 1));
  std::string after;
  ASSERT_TRUE(
      common::ReadRegularFile("/proc/self/cmdline", after, common::FinalLink::kFollow).ok());
  EXPECT_EQ(after.substr(0, program.size()),
            program.substr(0, slash + 1) + std::string(program.size() - slash - 1, '\0'));
  EXPECT_EQ(after.substr(program.size()), shown.substr(program.size()));
  std::copy(shown.begin(), shown.end(), memory.begin());  // gtest may still want its name
}

}  // namespace
