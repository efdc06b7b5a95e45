// Settings the host pushes as centrally managed, and the controls they lock.
#include <gtest/gtest.h>

#include "settings/managed_settings.h"
#include "store_fixture.h"

namespace settings_test {
namespace {

class ManagedSettingsTest : public StoreTest {
 protected:
  ManagedSettingsTest() {
    MakeStore();
    store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
    Login();
  }
};

TEST_F(ManagedSettingsTest, ListedKeyIsManagedOnlyWhileSynchronisationIsOn) {
  store().AddSyncSetting(1, L"KSAutoStart", L"1");
  EXPECT_TRUE(store().IsManagedSetting(L"KSAutoStart"));
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoHideRun"));
  EXPECT_FALSE(store().IsManagedSetting(L"ksautostart")) << "exact comparison";
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStar"));
  store().SetUserConfig(L"KSExtSyncSettings", L"0", 0);
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart"));
}

TEST_F(ManagedSettingsTest, FlagAndKeyTogetherIdentifyAnEntry) {
  EXPECT_EQ(store().AddSyncSetting(2, L"KSAutoStart", L"1"), 0) << "appended with flag 1";
  EXPECT_EQ(store().AddSyncSetting(2, L"KSAutoStart", L"0"), 0)
      << "the given flag 2 is not the stored 1";
  EXPECT_EQ(store().AddSyncSetting(1, L"KSAutoStart", L"0"), 1);
  EXPECT_EQ(store().AddSyncSetting(0, L"KSAutoStart", L"0"), 0);
  EXPECT_EQ(store().AddSyncSetting(0, L"KSAutoStart", L"1"), 1);
  EXPECT_EQ(store().AddSyncSetting(1, L"KSAutoHideRun", L"1"), 0);
  EXPECT_EQ(store().AddSyncSetting(1, L"KSAutoHideRun", L"1"), 1);
}

TEST_F(ManagedSettingsTest, ClearingAndLogoutEmptyTheList) {
  store().AddSyncSetting(1, L"KSAutoStart", L"1");
  EXPECT_EQ(store().ClearSyncSettings(), 0);
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart"));

  store().AddSyncSetting(1, L"KSAutoStart", L"1");
  Logout();
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart"));
  store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
  Login();
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart")) << "until the host pushes it again";
  store().AddSyncSetting(1, L"KSAutoStart", L"1");
  EXPECT_TRUE(store().IsManagedSetting(L"KSAutoStart"));
}

TEST_F(ManagedSettingsTest, ControlsFollowTheirSettingInEveryDialog) {
  store().AddSyncSetting(1, L"KSVisitPassword", L"");
  store().AddSyncSetting(1, L"KSForceTCPTrans", L"1");
  for (unsigned id : {1036u, 1037u, 1039u, 1045u, 1124u, 1078u}) {
    EXPECT_TRUE(IsManagedControl(&store(), id)) << id;
  }
  for (unsigned id : {1028u, 1068u, 1125u, 1000u, 0u}) {
    EXPECT_FALSE(IsManagedControl(&store(), id)) << id;
  }
  EXPECT_FALSE(IsManagedControl(nullptr, 1045u)) << "no store";
}

TEST(ManagedControlTableTest, EveryBindingOfTheTable) {
  const std::pair<unsigned, const wchar_t*> table[] = {
      {1028, L"KSAutoStart"},           {1030, L"KSAutoHideRun"},
      {1031, L"KSAutoLockRun"},         {1036, L"KSVisitPassword"},
      {1037, L"KSVisitPassword"},       {1038, L"KSSettingLock"},
      {1039, L"KSVisitPassword"},       {1044, L"KSFileTransferType"},
      {1045, L"KSVisitPassword"},       {1046, L"KSFileTransferType"},
      {1066, L"KSUnlockPassword"},      {1068, L"KSDisnotifyRemoteCtrl"},
      {1069, L"KSDisnotifyRemoteFile"}, {1070, L"KSDisnotifyFirendSub"},
      {1072, L"KSDisnotifySysInfo"},    {1073, L"KSDisnotifyFriendState"},
      {1078, L"KSForceTCPTrans"},       {1092, L"KSVNCREMOVEWALLPAPER"},
      {1093, L"KSVNCREMOVEAERO"},       {1094, L"KSVNCREMOVEDRAGMODE"},
      {1124, L"KSVisitPassword"},       {1125, L"KSSettingUnlockPwd"},
      {1126, L"KSSettingUnlockPwd"},
  };
  unsigned bound = 0;
  for (unsigned id = 0; id < 70000; ++id) {
    if (ManagedControlKey(id) != nullptr) ++bound;
  }
  EXPECT_EQ(bound, std::size(table)) << "no control outside the table is bound";
  for (const auto& [id, key] : table) {
    ASSERT_NE(ManagedControlKey(id), nullptr) << id;
    EXPECT_STREQ(ManagedControlKey(id), key) << id;
  }
}

TEST(ManagedControlTableTest, WithoutAModuleStoreNoControlIsManaged) {
  EXPECT_FALSE(IsManagedControl(1045u));
}

}  // namespace
}  // namespace settings_test
