// The lock service's state, password check and announcements, in the
// service's own mode and in edition mode 3 (the UI core's lock).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "lock/dlg_qlm_system_unlock.h"
#include "lock_fixture.h"
#include "nvcommon/nv_ui_core_operate.h"
#include "support/scripted_runtime.h"
#include "ui/dialog.h"
#include "ui/native_window.h"

namespace lock_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LockStateTest = LockFixture;

TEST_F(LockStateTest, LockNeedsAPasswordAndAnnouncesOnlyChanges) {
  EXPECT_EQ(lock->Lock(), -101);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_EQ(lock->IsSystemLocked(), 0);
  EXPECT_THAT(LockEvents(), IsEmpty());

  EXPECT_EQ(lock->SetUnlockPassword(L"Secret"), 0);
  EXPECT_EQ(lock->Lock(), 0);
  // Locking a locked client succeeds but sends nothing, which is why the list below holds a single
  // 1.
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  EXPECT_EQ(lock->IsSystemLocked(), 1);
  EXPECT_THAT(LockEvents(), ElementsAre(1));
}

TEST_F(LockStateTest, UnlockAcceptsOnlyTheExactPassword) {
  LockWith(L"Secret");
  // Each entry misses by one property: case, a trailing space, nothing typed, one character short.
  // The trace prints lengths instead of the text, here 6, 6, 7, 0 and 5.
  for (const wchar_t* wrong : {L"secret", L"SECRET", L"Secret ", L"", L"Secre"}) {
    SCOPED_TRACE(testing::Message() << "password of " << std::wcslen(wrong) << " characters");
    EXPECT_EQ(lock->Unlock(wrong), -1);
    EXPECT_EQ(lock->IsApplicationLocked(), 1);
  }
  // Null counts as a wrong password and must not be dereferenced.
  EXPECT_EQ(lock->Unlock(nullptr), -1);
  EXPECT_THAT(LockEvents(), ElementsAre(1));

  EXPECT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  // Not locked: nothing to do, nothing announced.
  EXPECT_EQ(lock->Unlock(L"anything"), 0);
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

TEST_F(LockStateTest, AnEmptyPasswordLeavesTheServiceWithout) {
  EXPECT_EQ(lock->SetUnlockPassword(L"Secret"), 0);
  // The -1 reports that no password is held now, not that the call had no effect: the old one is
  // dropped, as the -101 from Lock shows. Mode 3 differs and keeps the old password.
  EXPECT_EQ(lock->SetUnlockPassword(L""), -1);
  EXPECT_EQ(lock->Lock(), -101);
  EXPECT_EQ(lock->SetUnlockPassword(nullptr), -1);
  EXPECT_EQ(lock->Lock(), -101);
  EXPECT_THAT(LockEvents(), IsEmpty());
}

TEST_F(LockStateTest, WithoutAPasswordTheUnlockWindowsOpenNothingAndUnlock) {
  LockWith(L"Secret");
  // The password goes while locked: the client then opens without a prompt.
  EXPECT_EQ(lock->SetUnlockPassword(L""), -1);
  // With no password there is nothing to ask for, so the call unlocks, returns 0 and creates no
  // window. The modal version below does the same, which is why no dialog is scripted for it.
  EXPECT_EQ(lock->ShowUnlockWindow(), 0);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);

  LockWith(L"Secret");
  lock->SetUnlockPassword(L"");
  EXPECT_EQ(lock->ShowUnlockDialog(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  // One pair for each round: locked and opened through the window, then locked and opened through
  // the dialog.
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0, 1, 0));
}

TEST_F(LockStateTest, ForceUnlockNeedsNoPassword) {
  // Nothing was locked, so this succeeds without an event; only the second call, after a real
  // lock, adds the 0.
  EXPECT_EQ(lock->ForceUnlock(), 0);
  EXPECT_THAT(LockEvents(), IsEmpty());
  LockWith(L"Secret");
  EXPECT_EQ(lock->ForceUnlock(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

TEST_F(LockStateTest, TheHostServiceLockCountsAsSystemLockOnly) {
  environment.SetVariable("QLM_SERVICE_LOCK", "1");
  EXPECT_EQ(lock->IsSystemLocked(), 1);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  // The variable is read again at each query, so a change shows on the same service object.
  environment.SetVariable("QLM_SERVICE_LOCK", "0");
  EXPECT_EQ(lock->IsSystemLocked(), 0);
}

TEST_F(LockStateTest, WithoutACoreTheStateStillChanges) {
  // The service was built while the core was set. LockEvents still reads the fixture's own fake,
  // so an empty list proves that the service looks at the context again before it sends.
  module.core = nullptr;
  LockWith(L"Secret");
  EXPECT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_THAT(LockEvents(), IsEmpty());
}

TEST_F(LockStateTest, ShowLockDialogIsMinusOneWhenTheDialogDoesNotEndWithOk) {
  qlm_test::ScriptedRuntimeScope runtime;
  // The script is queued first because ShowLockDialog is modal and returns only after the dialog
  // has ended.
  runtime->ExpectDialog([](ui::Dialog& dialog) { qlm_test::Click(dialog, ui::kIdCancel); });
  EXPECT_EQ(lock->ShowLockDialog(0), -1);
}

class UICoreLockTest : public LockFixture {
 protected:
  // Runs after the base constructor has built the service, so the mode must take effect on an
  // existing object.
  UICoreLockTest() { UseUICoreMode(); }
};

TEST_F(UICoreLockTest, LockAndUnlockGoThroughTheUICore) {
  ASSERT_EQ(lock->SetUnlockPassword(L"Core pass"), 0);
  EXPECT_EQ(lock->Lock(), 0);
  int locked = 0;
  // Asks the UI core directly, which shows that the lock is held there and not just reported by
  // the service.
  CNVUICoreOperate::UIIsApplicationLocked(locked);
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  EXPECT_EQ(lock->IsSystemLocked(), 1);

  EXPECT_EQ(lock->Unlock(L"core pass"), -1);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

TEST_F(UICoreLockTest, TheUICoreStateIsSharedByEveryService) {
  ASSERT_EQ(lock->SetUnlockPassword(L"Core pass"), 0);
  // This second service is never given a password, yet it can lock: password and state both live
  // in the UI core.
  CQLMSystemLock other(module);
  EXPECT_EQ(other.Lock(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  // Unlocks behind the back of both services. `lock` must therefore ask the UI core each time
  // instead of trusting a state of its own.
  EXPECT_EQ(CNVUICoreOperate::UIUnlockSystem(L"Core pass"), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
}

TEST_F(UICoreLockTest, AnEmptyPasswordIsRefusedAndTheOldOneKept) {
  ASSERT_EQ(lock->SetUnlockPassword(L"Core pass"), 0);
  // The refusal leaves "Core pass" in force, so the lock and unlock below still work. In the
  // service's own mode the same call would clear it.
  EXPECT_EQ(lock->SetUnlockPassword(L""), -1);
  EXPECT_EQ(lock->SetUnlockPassword(nullptr), -1);
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
  EXPECT_EQ(CNVUICoreOperate::UISetUnlockPassword(L""), -1);
}

TEST_F(UICoreLockTest, RepeatedLocksAndUnlocksAnnounceOnlyChanges) {
  ASSERT_EQ(lock->SetUnlockPassword(L"Core pass"), 0);
  // Already unlocked, so this sends nothing. Of the five lock and unlock calls only the first Lock
  // and the Unlock after it change the state, giving 1, 0.
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

TEST_F(UICoreLockTest, ForceUnlockLeavesTheUICoreAlone) {
  ASSERT_EQ(lock->SetUnlockPassword(L"Core pass"), 0);
  ASSERT_EQ(lock->Lock(), 0);
  // Reports 0 although the UI core stays locked, so the result alone does not tell whether the
  // client is open.
  EXPECT_EQ(lock->ForceUnlock(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  // The UI core outlives the test, so the lock is released with its real password.
  EXPECT_EQ(lock->Unlock(L"Core pass"), 0);
}

// Locked in the UI core under a password this service was never given: the
// unlock window still asks, as the unlock dialog does; it does not unlock
// with an empty password.
TEST_F(UICoreLockTest, TheUnlockWindowAsksWhenTheUICoreHoldsTheOnlyPassword) {
  // Set past the service, which itself holds no password. In its own mode that would make
  // ShowUnlockWindow unlock without asking.
  ASSERT_EQ(CNVUICoreOperate::UISetUnlockPassword(L"Core only"), 0);
  ASSERT_EQ(CNVUICoreOperate::UILockSystem(), 0);
  EXPECT_EQ(lock->ShowUnlockWindow(), 0);
  ASSERT_NE(lock->unlockWindow(), nullptr) << "a window that asks";
  EXPECT_TRUE(ui::IsWindowVisible(lock->unlockWindow()->GetWindow()));
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  lock->CloseUnlockWindow();
  EXPECT_EQ(CNVUICoreOperate::UIUnlockSystem(L"Core only"), 0);
}

TEST_F(UICoreLockTest, ServiceLockCountsAsSystemLockOnly) {
  environment.SetVariable("QLM_SERVICE_LOCK", "1");
  EXPECT_EQ(lock->IsSystemLocked(), 1);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
}

// A fresh process: before any password the UI core refuses to lock.
TEST(UICoreFreshProcessTest, LockWithoutAnyPasswordIsRefused) {
  // The threadsafe style starts the test program anew for the child, so a password that earlier
  // tests gave the UI core in this process is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // `locked` starts at -1, so the 0 must have been written by the query. The child exits with 0
  // only if both the result and the state are right.
  EXPECT_EXIT(
      {
        int locked = -1;
        const int result = CNVUICoreOperate::UILockSystem();
        CNVUICoreOperate::UIIsApplicationLocked(locked);
        std::exit(result == -101 && locked == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lock_test
