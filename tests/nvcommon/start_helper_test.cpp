/*
 * Checks registering the program as a service and as an autostart entry, by calling CNVStartHelper
 * and looking at the files it leaves in the folders of a test environment. The service is a unit
 * file that also carries the flag for starting the application, so the flag needs an installed
 * service and disappears with it. The autostart entry is a separate desktop file that exists
 * exactly while its own flag is on.
 */
#include "nvcommon/nv_start_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/autostart.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::TestEnvironment;

class StartHelperTest : public testing::Test {
 protected:
  fs::path Unit() const { return env.serviceDir() / "norvo-service.service"; }
  fs::path Entry() const { return env.autostartDir() / "norvo.desktop"; }
  std::string UnitText() const { return qlm_test::ReadFileText(Unit()); }
  TestEnvironment env;
};

TEST_F(StartHelperTest, NothingIsRegisteredAtFirst) {
  EXPECT_FALSE(CNVStartHelper::IsServiceRegisted());
  EXPECT_FALSE(CNVStartHelper::GetServiceAutoStartApp());
  // The flag lives in the unit file, so setting it without a service fails and must not create the
  // file. Uninstalling a service that is not there still succeeds.
  EXPECT_FALSE(CNVStartHelper::SetServiceAutoStartApp(1));
  EXPECT_FALSE(fs::exists(Unit()));
  EXPECT_TRUE(CNVStartHelper::UninstallService());
  // Neither 0 nor 1, so the expected 0 has to be written by the call.
  int flag = 7;
  EXPECT_TRUE(CNVStartHelper::GetAutoStartReg(flag));
  EXPECT_EQ(flag, 0);
}

TEST_F(StartHelperTest, ServiceLifecycleKeepsTheStartApplicationFlag) {
  ASSERT_TRUE(CNVStartHelper::InstallService());
  EXPECT_TRUE(CNVStartHelper::IsServiceRegisted());
  // A new unit starts with the flag off and names the running executable.
  EXPECT_NE(UnitText().find("Environment=NORVO_START_APP=0"), std::string::npos);
  EXPECT_NE(UnitText().find(os::CurrentExecutable()), std::string::npos);
  EXPECT_FALSE(CNVStartHelper::GetServiceAutoStartApp());

  ASSERT_TRUE(CNVStartHelper::SetServiceAutoStartApp(1));
  EXPECT_TRUE(CNVStartHelper::GetServiceAutoStartApp());
  ASSERT_TRUE(CNVStartHelper::InstallService());  // again: the flag stays
  EXPECT_TRUE(CNVStartHelper::GetServiceAutoStartApp());
  ASSERT_TRUE(CNVStartHelper::SetServiceAutoStartApp(0));
  EXPECT_FALSE(CNVStartHelper::GetServiceAutoStartApp());
  EXPECT_TRUE(CNVStartHelper::IsServiceRegisted());

  // Switched on again before the removal, so the check after the next install can tell a kept flag
  // from a fresh one.
  ASSERT_TRUE(CNVStartHelper::SetServiceAutoStartApp(1));
  ASSERT_TRUE(CNVStartHelper::UninstallService());
  EXPECT_FALSE(CNVStartHelper::IsServiceRegisted());
  EXPECT_FALSE(CNVStartHelper::GetServiceAutoStartApp());
  EXPECT_FALSE(fs::exists(Unit()));
  // A service installed anew does not inherit the removed one's flag.
  ASSERT_TRUE(CNVStartHelper::InstallService());
  EXPECT_FALSE(CNVStartHelper::GetServiceAutoStartApp());
}

TEST_F(StartHelperTest, AutoStartEntryFollowsTheFlag) {
  int flag = 0;
  ASSERT_TRUE(CNVStartHelper::SetAutoStartReg(1));
  EXPECT_TRUE(fs::exists(Entry()));
  ASSERT_TRUE(CNVStartHelper::GetAutoStartReg(flag));
  EXPECT_EQ(flag, 1);
  ASSERT_TRUE(CNVStartHelper::SetAutoStartReg(1));  // set twice is still set
  ASSERT_TRUE(CNVStartHelper::SetAutoStartReg(0));
  EXPECT_FALSE(fs::exists(Entry()));
  ASSERT_TRUE(CNVStartHelper::GetAutoStartReg(flag));
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(CNVStartHelper::SetAutoStartReg(0));  // removing nothing succeeds
}

// Installing the service must not create the entry, and uninstalling it must not remove one. The
// flag starts at 1 so that the first answer of 0 cannot be a leftover.
TEST_F(StartHelperTest, ServiceAndAutoStartEntryAreIndependent) {
  ASSERT_TRUE(CNVStartHelper::InstallService());
  int flag = 1;
  ASSERT_TRUE(CNVStartHelper::GetAutoStartReg(flag));
  EXPECT_EQ(flag, 0);
  ASSERT_TRUE(CNVStartHelper::SetAutoStartReg(1));
  ASSERT_TRUE(CNVStartHelper::UninstallService());
  ASSERT_TRUE(CNVStartHelper::GetAutoStartReg(flag));
  EXPECT_EQ(flag, 1);
}

}  // namespace
