// The controls that centrally managed settings lock, in every dialog.
#include <gtest/gtest.h>

#include "dialogs/managed_controls.h"
#include "store_fixture.h"

namespace settings_test {
namespace {

// Checks which dialog controls are tied to a centrally managed setting. The fixture logs a user
// in, a test adds entries to the synchronised list, and IsManagedControl is asked about single
// control ids. The table tests work one level lower, on ManagedControlKey, and on a context that
// has no store.
class ManagedControlsTest : public StoreTest {
 protected:
  ManagedControlsTest() {
    MakeStore();
    // Put before Login, because a pending value is applied by the login.
    store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
    Login();
  }
};

TEST_F(ManagedControlsTest, ControlsFollowTheirSettingInEveryDialog) {
  // An empty value locks like a set one. This key covers 1036, 1037, 1039, 1045 and 1124, the next
  // one 1078.
  store().AddSyncSetting(1, L"KSVisitPassword", L"");
  store().AddSyncSetting(1, L"KSForceTCPTrans", L"1");
  for (unsigned id : {1036u, 1037u, 1039u, 1045u, 1124u, 1078u}) {
    EXPECT_TRUE(IsManagedControl(module, id)) << id;
  }
  // 1028, 1068 and 1125 are bound, but their keys are not in the synchronised list; 1000 and 0
  // have no binding at all.
  for (unsigned id : {1028u, 1068u, 1125u, 1000u, 0u}) {
    EXPECT_FALSE(IsManagedControl(module, id)) << id;
  }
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
  // Counting finds a binding too many, which the loop over the table would miss. The range runs
  // past 65535, so ids wider than 16 bits are tried too.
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

TEST(ManagedControlTableTest, WithoutAStoreNoControlIsManaged) {
  qlm_module::ModuleContext withoutStore;
  EXPECT_FALSE(IsManagedControl(withoutStore, 1045u));
}

}  // namespace
}  // namespace settings_test
