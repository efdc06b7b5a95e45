// Settings the host pushes as centrally managed.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace settings_test {
namespace {

class ManagedSettingsTest : public StoreTest {
 protected:
  // The synchronisation switch is put before the login, and the logout test below repeats this
  // order for its second session.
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
  // The entry is not cleared here; turning the switch off must be enough to make the key
  // unmanaged.
  store().SetUserConfig(L"KSExtSyncSettings", L"0", 0);
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart"));
}

TEST_F(ManagedSettingsTest, FlagAndKeyTogetherIdentifyAnEntry) {
  EXPECT_EQ(store().AddSyncSetting(2, L"KSAutoStart", L"1"), 0) << "appended with flag 1";
  EXPECT_EQ(store().AddSyncSetting(2, L"KSAutoStart", L"0"), 0)
      << "the given flag 2 is not the stored 1";
  // Flag 1 now matches the stored flag, so the answer is 1 for an entry already known, although
  // the value differs.
  EXPECT_EQ(store().AddSyncSetting(1, L"KSAutoStart", L"0"), 1);
  // Flag 0 with the same key counts as another entry: the first call answers 0 and its repeat on
  // the next line answers 1.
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
  // With the switch on again, the next check can fail to find the key just because the list is
  // empty, not because synchronisation is off.
  store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
  Login();
  EXPECT_FALSE(store().IsManagedSetting(L"KSAutoStart")) << "until the host pushes it again";
  store().AddSyncSetting(1, L"KSAutoStart", L"1");
  EXPECT_TRUE(store().IsManagedSetting(L"KSAutoStart"));
}

}  // namespace
}  // namespace settings_test
