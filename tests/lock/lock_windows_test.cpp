// Registered windows disappear while the client is locked; the ones the user
// had hidden before stay hidden afterwards. Real top-level widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lock_fixture.h"

namespace lock_test {
namespace {

using ::testing::ElementsAre;

// Both modes hide and show the same way.
class LockWindowsTest : public LockFixture, public ::testing::WithParamInterface<bool> {
 protected:
  LockWindowsTest() {
    // The mode comes before the password, so that the password reaches whichever side will hold
    // the lock.
    if (GetParam()) UseUICoreMode();
    EXPECT_EQ(lock->SetUnlockPassword(L"Secret"), 0);
  }
};

TEST_P(LockWindowsTest, HiddenWindowsStayHiddenAndVisibleOnesReturn) {
  const NativeWindow shown = NewWindow(true);
  const NativeWindow hidden = NewWindow(false);
  lock->RegisterWindow(shown);
  lock->RegisterWindow(hidden);

  ASSERT_EQ(lock->Lock(), 0);
  EXPECT_FALSE(Visible(shown));
  EXPECT_FALSE(Visible(hidden));
  ASSERT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_TRUE(Visible(shown));
  // The reason for remembering earlier visibility: showing every registered window at unlock would
  // bring up one the user had hidden.
  EXPECT_FALSE(Visible(hidden));
}

TEST_P(LockWindowsTest, LockingTwiceStillBringsTheWindowsBack) {
  const NativeWindow shown = NewWindow(true);
  lock->RegisterWindow(shown);
  ASSERT_EQ(lock->Lock(), 0);
  // By now the window is hidden by the first lock. If the second took stock again, it would count
  // it as hidden by the user and unlocking would not bring it back.
  ASSERT_EQ(lock->Lock(), 0);
  ASSERT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_TRUE(Visible(shown));
}

TEST_P(LockWindowsTest, DestroyedWindowsAreDroppedWhenTheLockEnds) {
  const NativeWindow first = NewWindow(true);
  const NativeWindow doomed = NewWindow(true);
  const NativeWindow last = NewWindow(true);
  for (NativeWindow window : {first, doomed, last}) lock->RegisterWindow(window);
  ASSERT_EQ(lock->Lock(), 0);
  // Widgets are stored in order of creation, so index 1 is `doomed`. Erasing it destroys the
  // widget, while the service still has its id registered.
  widgets.erase(widgets.begin() + 1);

  ASSERT_EQ(lock->Unlock(L"Secret"), 0);
  // Unlocking must skip the dead id, forget it, and keep the others in their order.
  EXPECT_THAT(lock->registeredWindows().windows(), ElementsAre(first, last));
  EXPECT_TRUE(Visible(first));
  EXPECT_TRUE(Visible(last));
}

// In edition mode 3 the lock is the UI core's: a window that opens while it
// holds must disappear all the same.
TEST_P(LockWindowsTest, AWindowRegisteredWhileLockedFollowsTheLock) {
  ASSERT_EQ(lock->Lock(), 0);
  const NativeWindow shown = NewWindow(true);
  const NativeWindow hidden = NewWindow(false);
  // Lock has already run, so registering has to do its work for this window: note whether it is
  // visible, then hide it.
  lock->RegisterWindow(shown);
  lock->RegisterWindow(hidden);
  EXPECT_FALSE(Visible(shown));

  ASSERT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_TRUE(Visible(shown));
  EXPECT_FALSE(Visible(hidden));
}

// False runs as Service and true as UICore.
INSTANTIATE_TEST_SUITE_P(Modes, LockWindowsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UICore" : "Service"; });

using RegisterWindowTest = LockFixture;

TEST_F(RegisterWindowTest, TwiceKeepsOneEntryAndUnregisterForgetsIt) {
  const NativeWindow window = NewWindow(true);
  EXPECT_EQ(lock->RegisterWindow(window), 0);
  // A repeat is accepted with 0 but adds no second entry, so one UnregisterWindow is enough to
  // forget the window.
  EXPECT_EQ(lock->RegisterWindow(window), 0);
  EXPECT_THAT(lock->registeredWindows().windows(), ElementsAre(window));

  EXPECT_EQ(lock->UnregisterWindow(window), 0);
  EXPECT_TRUE(lock->registeredWindows().windows().empty());
  // The window is no longer registered, so this lock must leave it visible.
  LockWith(L"Secret");
  EXPECT_TRUE(Visible(window));
}

TEST_F(RegisterWindowTest, UnregisteringWhileLockedForgetsTheKeptHiddenEntry) {
  const NativeWindow hidden = NewWindow(false);
  lock->RegisterWindow(hidden);
  LockWith(L"Secret");
  // keptHidden lists the windows that were hidden before the lock and are to stay so at unlock.
  EXPECT_THAT(lock->registeredWindows().keptHidden(), ElementsAre(hidden));
  // The id must leave this list too, or it would remain there after the window was withdrawn.
  lock->UnregisterWindow(hidden);
  EXPECT_TRUE(lock->registeredWindows().keptHidden().empty());
}

}  // namespace
}  // namespace lock_test
