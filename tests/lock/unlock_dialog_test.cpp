// The unlock dialogs on the real template 129, driven through the scripted
// runtime (modal) or through the event loop (the modeless unlock window).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"
#include "lock/dlg_qlm_system_unlock.h"
#include "lock_fixture.h"
#include "nvcommon/resource_strings.h"
#include "qlm/services.h"
#include "settings/unlock_guesses.h"
#include "support/scripted_runtime.h"
#include "support/wipe_recorder.h"
#include "ui/edit.h"
#include "ui/native_window.h"
#include "unlock_windows.h"

namespace lock_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the unlock dialogs against a lock that the fixture's constructor has already closed with
// `Secret`. For the modal dialog a test first hands a script to ExpectDialog; ShowUnlockDialog
// then runs it on the dialog and returns 0 or -1. The modeless window comes back from
// ShowUnlockWindow at once and is held by the service, and its keys take effect only when posted
// events are processed. Outcomes are read from the lock state, the 703 events, the recorded
// message boxes and the list of unlock windows.
constexpr int kPassword = 30002;
// Shows the locked notice and, during a wait, the countdown.
constexpr int kText = 1109;

std::wstring Text(const char* key) { return QLMFunction::GetDefineString(key); }

std::wstring FieldText(ui::Dialog& dialog) { return dialog.GetItem<ui::Edit>(kPassword).GetText(); }

bool FieldHasFocus(ui::Dialog& dialog) { return dialog.GetItem(kPassword).HasFocus(); }

class UnlockDialogTest : public LockFixture {
 protected:
  // The runtime member exists by now; this lock sends the first 703, the leading 1 in the
  // LockEvents checks.
  UnlockDialogTest() { LockWith(L"Secret"); }
  ~UnlockDialogTest() override { EXPECT_THAT(runtime->failures(), IsEmpty()); }

  // The boxes of the unlock dialogs: the product's caption, OK only, the
  // information icon for a missing password, the error icon for a wrong one.
  void ExpectMessage(const ui::MessageRequest& message, const char* key) {
    EXPECT_EQ(message.text, Text(key));
    EXPECT_EQ(message.caption, Text("Norvo"));
    const bool wrong = std::string_view(key) == "Input_Password_Error";
    EXPECT_EQ(message.style, (wrong ? ui::kIconError : ui::kIconInformation) | ui::kButtonsOk);
  }

  // Shows the modeless window and answers the dialog the service holds.
  CDlgQLMSystemUnlock& ShowWindow() {
    EXPECT_EQ(lock->ShowUnlockWindow(), 0);
    CDlgQLMSystemUnlock* dialog = lock->unlockWindow();
    // EXPECT, because ASSERT cannot stand in a function that returns a value. The reference
    // returned below holds only while the service keeps this window.
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  qlm_test::ScriptedRuntimeScope runtime;
};

TEST_F(UnlockDialogTest, ShowsTranslatedTextsAndStartsInThePasswordField) {
  runtime->ExpectDialog([](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetWindowText(), Text("Unlock_Caption"));
    EXPECT_EQ(dialog.GetItem(kText).GetText(), Text("Unlock_System_Locked"));
    EXPECT_EQ(dialog.GetItem(ui::kIdOk).GetText(), Text("Btn_OK"));
    EXPECT_EQ(dialog.GetItem<ui::Edit>(kPassword).GetPasswordChar() != 0, true);
    for (const ui::Control& control : dialog.ChildControls()) {
      std::wstring text = control.GetText();
      // True would mean that the text is still a key of the string tables.
      EXPECT_FALSE(QLMFunction::GetXDlgRes(text)) << "raw key shown: " << control.GetId();
    }
    EXPECT_TRUE(FieldHasFocus(dialog));
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
}

TEST_F(UnlockDialogTest, AnEmptyPasswordAsksForOneAndDoesNotUnlock) {
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    qlm_test::Click(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    ASSERT_EQ(runtime->messages().size(), 1u);
    ExpectMessage(runtime->messages()[0], "Input_Password_");
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
  // No 0 after the 1: nothing was unlocked, not even briefly.
  EXPECT_THAT(LockEvents(), ElementsAre(1));
}

TEST_F(UnlockDialogTest, AWrongPasswordStaysSelectedInTheFocusedField) {
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    // One differs only in case, the other only by a character after the right password, so neither
    // folding case nor comparing a prefix would pass.
    for (const wchar_t* wrong : {L"secret", L"Secret!"}) {
      qlm_test::Type(dialog, kPassword, wrong);
      // Moves the focus away first, so that finding it in the field afterwards is the dialog's
      // doing.
      qlm_test::Focus(dialog, ui::kIdOk);
      qlm_test::Click(dialog, ui::kIdOk);
      EXPECT_FALSE(dialog.IsEnded());
      EXPECT_TRUE(FieldHasFocus(dialog));
      EXPECT_EQ(FieldText(dialog), wrong);
      EXPECT_EQ(dialog.GetItem<ui::Edit>(kPassword).GetSelectedText(), wrong)
          << "selected: typing again replaces it";
    }
    ASSERT_EQ(runtime->messages().size(), 2u);
    ExpectMessage(runtime->messages()[1], "Input_Password_Error");
    qlm_test::Click(dialog, ui::kIdCancel);
    // Cancelling empties the field, though the wrong text had stayed until then.
    EXPECT_EQ(FieldText(dialog), L"");
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
}

TEST_F(UnlockDialogTest, EveryTypedAttemptIsWiped) {
  qlm_test::ForgetWipedTexts();
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    qlm_test::Type(dialog, kPassword, L"Typed-wrong-3");
    qlm_test::Click(dialog, ui::kIdOk);
    qlm_test::Type(dialog, kPassword, L"Typed-left-4");
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  lock->ShowUnlockDialog();
  EXPECT_TRUE(qlm_test::WasWiped(L"Typed-wrong-3"));
  EXPECT_TRUE(qlm_test::WasWiped(L"Typed-left-4")) << "typed, never tried";
}

TEST_F(UnlockDialogTest, TheRightPasswordUnlocksEmptiesTheFieldAndEndsWithOk) {
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    qlm_test::Type(dialog, kPassword, L"Secret");
    qlm_test::Click(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.result(), ui::kResultOk);
    EXPECT_EQ(FieldText(dialog), L"");
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_THAT(runtime->messages(), IsEmpty());
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

TEST_F(UnlockDialogTest, UnderTheHostServiceLockTheDialogNeverSucceeds) {
  // Releases the lock the constructor took, before the mode changes.
  ASSERT_EQ(lock->Unlock(L"Secret"), 0);
  environment.SetVariable("QLM_SERVICE_LOCK", "1");
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    qlm_test::Type(dialog, kPassword, L"Secret");
    qlm_test::Click(dialog, ui::kIdOk);
    // The dialog itself ends with OK, yet the call below returns -1: its result does not follow
    // from the dialog's alone.
    EXPECT_EQ(dialog.result(), ui::kResultOk);
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
}

TEST_F(UnlockDialogTest, TheModelessWindowUnlocksOnEnterAndGoes) {
  CDlgQLMSystemUnlock& dialog = ShowWindow();
  EXPECT_TRUE(ui::IsWindowVisible(dialog.GetWindow()));
  EXPECT_TRUE(FieldHasFocus(dialog));
  qlm_test::Type(dialog, kPassword, L"Secret");
  // Taken now because the dialog is destroyed while events are processed; the id can still be
  // asked about afterwards, the reference cannot.
  const NativeWindow window = dialog.GetWindow();
  qlm_test::PressKey(dialog, Qt::Key_Return);
  // The key posts the command: nothing has happened yet.
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  qlm_test::ProcessPostedEvents();

  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_THAT(UnlockWindows(), IsEmpty());
}

TEST_F(UnlockDialogTest, EscapeClosesTheModelessWindowAndTheClientStaysLocked) {
  CDlgQLMSystemUnlock& dialog = ShowWindow();
  // The right password is typed, so a lock that holds shows that Escape does not submit it.
  qlm_test::Type(dialog, kPassword, L"Secret");
  qlm_test::PressKey(dialog, Qt::Key_Escape);
  qlm_test::ProcessPostedEvents();

  EXPECT_EQ(lock->IsApplicationLocked(), 1);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  EXPECT_THAT(UnlockWindows(), IsEmpty());
}

TEST_F(UnlockDialogTest, TheModelessWindowStaysAfterAWrongPassword) {
  CDlgQLMSystemUnlock& dialog = ShowWindow();
  qlm_test::Type(dialog, kPassword, L"SECRET");
  qlm_test::PressKey(dialog, Qt::Key_Return);
  qlm_test::ProcessPostedEvents();

  ASSERT_EQ(runtime->messages().size(), 1u);
  ExpectMessage(runtime->messages()[0], "Input_Password_Error");
  EXPECT_EQ(lock->unlockWindow(), &dialog);
  EXPECT_TRUE(FieldHasFocus(dialog));
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
}

TEST_F(UnlockDialogTest, ASecondUnlockWindowReplacesTheFirst) {
  // Only the id is kept: the second call replaces the first dialog, and a reference would dangle.
  const NativeWindow first = ShowWindow().GetWindow();
  CDlgQLMSystemUnlock& second = ShowWindow();
  qlm_test::ProcessPostedEvents();

  EXPECT_FALSE(ui::IsWindow(first));
  EXPECT_EQ(lock->unlockWindow(), &second);
  EXPECT_TRUE(ui::IsWindowVisible(second.GetWindow()));
  EXPECT_EQ(UnlockWindows().size(), 1u);
}

TEST_F(UnlockDialogTest, ClosingFromTheHostPostsOrSends) {
  const NativeWindow posted = ShowWindow().GetWindow();
  // With kPost the service lets go of the window at once, but the window lives until posted events
  // are processed; with kSend below it is gone when the call returns.
  lock->CloseUnlockWindow(CQLMSystemLock::CloseMode::kPost);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  EXPECT_TRUE(ui::IsWindow(posted));
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(ui::IsWindow(posted));

  const NativeWindow sent = ShowWindow().GetWindow();
  lock->CloseUnlockWindow(CQLMSystemLock::CloseMode::kSend);
  EXPECT_FALSE(ui::IsWindow(sent));
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  qlm_test::ProcessPostedEvents();
  EXPECT_THAT(UnlockWindows(), IsEmpty());
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
}

TEST_F(UnlockDialogTest, DestroyingTheServiceTakesItsWindowsAlong) {
  ShowWindow();
  lock.reset();
  qlm_test::ProcessPostedEvents();
  EXPECT_THAT(UnlockWindows(), IsEmpty());
}

TEST_F(UnlockDialogTest, DestroyingTheServiceEndsARunningUnlockDialog) {
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    lock.reset();
    // Nothing is left to unlock through: the dialog ends as cancelled.
    EXPECT_TRUE(dialog.IsEnded());
  });
  // The script empties `lock` in the middle of this call, so the service is destroyed while its
  // own method runs. Once the dialog has ended, the method may no longer touch its members and
  // still has to return -1.
  CQLMSystemLock* service = lock.get();
  EXPECT_EQ(service->ShowUnlockDialog(), -1);
}

TEST_F(UnlockDialogTest, ShowUnlockDialogClosesAHeldWindowFirst) {
  const NativeWindow window = ShowWindow().GetWindow();
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    // Lets the closing of the held window finish before the check.
    qlm_test::ProcessPostedEvents();
    EXPECT_FALSE(ui::IsWindow(window));
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
}

TEST_F(UnlockDialogTest, WithoutItsTemplateNoUnlockWindowIsHeld) {
  const auto empty = environment.root() / "no-templates";
  std::filesystem::create_directories(empty);
  // Points the application folder at an empty one, so template 129 cannot be found; both ways of
  // unlocking then fail with -1 and leave no window registered.
  environment.SetVariable("QLM_APP_DIR", empty.string() + "/");
  EXPECT_EQ(lock->ShowUnlockWindow(), -1);
  EXPECT_EQ(lock->unlockWindow(), nullptr);
  EXPECT_EQ(lock->ShowUnlockDialog(), -1);
  EXPECT_THAT(UnlockWindows(), IsEmpty());
  EXPECT_EQ(lock->IsApplicationLocked(), 1);
}

// Five wrong passwords in a row, then each try waits: the contract's Unlock
// does not check one that comes too soon, and the dialog counts down.
TEST_F(UnlockDialogTest, AfterFiveWrongPasswordsEachTryWaitsAndTheDialogCountsDown) {
  using namespace std::chrono_literals;
  // The test's own clock, moved only by `now += 1s`, so the outcome does not depend on how fast
  // the test runs.
  std::chrono::system_clock::time_point now{std::chrono::hours(500000)};
  // Counts in real files in the test's folder, but takes the time from `now`.
  module.guesses = std::make_unique<UnlockGuesses>(
      common::RealFileSystem(), [this] { return environment.dataDir().wstring() + L"/"; },
      [&now] { return now; });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lock->Unlock(L"guess"), qlm::kLockFailed);
  // No time has passed since the fifth wrong try, so the sixth is put off before its password is
  // looked at.
  EXPECT_EQ(lock->Unlock(L"Secret"), qlm::kLockTryLater) << "not even the right one is tried";
  EXPECT_EQ(lock->IsApplicationLocked(), 1);

  std::wstring waiting = Text("Unlock_Wait_Seconds");
  // The first wait is one second, so `%d` becomes 1.
  waiting.replace(waiting.find(L"%d"), 2, L"1");
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetItem(kText).GetText(), waiting) << "the wait shows as the dialog opens";
    EXPECT_FALSE(dialog.GetItem(ui::kIdOk).IsEnabled());
    qlm_test::Type(dialog, kPassword, L"Secret");
    // Sends the command past the disabled button: the dialog has to refuse by itself. It keeps the
    // typed password, so one second later the same command succeeds without typing again.
    dialog.SendCommand(ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    now += 1s;
    dialog.SendCommand(ui::kIdOk);
  });
  EXPECT_EQ(lock->ShowUnlockDialog(), 0);
  EXPECT_EQ(lock->IsApplicationLocked(), 0);
  EXPECT_THAT(runtime->messages(), IsEmpty());

  // The right password cleared the count: five free tries again.
  LockWith(L"Secret");
  // Had the count stayed at five, the first of these would already give kLockTryLater instead of
  // kLockFailed.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lock->Unlock(L"guess"), qlm::kLockFailed);
  // These five start a new wait of one second, which has to pass before the right password is
  // tried.
  now += 1s;
  EXPECT_EQ(lock->Unlock(L"Secret"), qlm::kLockOk);
}

}  // namespace
}  // namespace lock_test
