// The host's side of the lock: the lock and unlock commands and the main
// window, each with the built plug-in behind a real host session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "commands/lock_commands.h"
#include "common/str_conv.h"
#include "core/host_session.h"
#include "host/main_window_fixture.h"
#include "nvcommon/resource_strings.h"
#include "qlm/services.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "support/wipe_recorder.h"
#include "window/main_window.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using host_test::OptionsFor;

// Checks the lock from three ends: the parsing of the command line, single lock and unlock
// commands, and the live main window. The command tests hand arguments to RunLockCommand and
// compare its exit code and printed text. Each run logs in anew, so whatever has to last between
// runs is kept in the folders of the test's environment. The window tests lock through the window
// and answer the unlock dialog as a user would, processing posted events so that dialogs can come
// and go.
TEST(WindowCommandLineTest, ParsesTheLockWindowAndScreenshotCommands) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    host::Command command;
  };
  // Refused rows leave the command empty, as it is compared only after a successful parse. Lock
  // and unlock need a user, unlock takes exactly one password, and after `--` even a word with
  // leading dashes counts as the password.
  const Case cases[] = {
      {{"window"}, true, host::Command::kWindow},
      {{"window", "now"}, false, {}},
      {{"lock"}, false, {}},
      {{"--user", "501", "lock"}, true, host::Command::kLock},
      {{"--user", "501", "lock", "x"}, false, {}},
      {{"--user", "501", "unlock"}, false, {}},
      {{"unlock", "pw"}, false, {}},
      {{"--user", "501", "unlock", "pw"}, true, host::Command::kUnlock},
      {{"--user", "501", "unlock", "--", "--pw"}, true, host::Command::kUnlock},
      {{"--user", "501", "unlock", "a", "b"}, false, {}},
      {{"screenshot", "unlock-dialog", "a.png"}, true, host::Command::kScreenshot},
      {{"screenshot", "main-locked"}, false, {}},
      {{"screenshot", "settings", "a.png"}, false, {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    host::ParseResult parsed = host::ParseCommandLine(c.args);
    EXPECT_EQ(parsed.ok(), c.ok) << parsed.error;
    if (parsed.ok()) {
      EXPECT_EQ(parsed.options.command, c.command);
    }
  }
  EXPECT_EQ(host::ParseCommandLine({"--user", "501", "unlock", "--", "--pw"}).options.password,
            "--pw");
  const host::HostOptions shot =
      host::ParseCommandLine({"screenshot", "main-locked", "out.png"}).options;
  EXPECT_EQ(shot.screenshot, "main-locked");
  EXPECT_EQ(shot.outputPath, "out.png");
}

class LockCommandTest : public ::testing::Test {
 protected:
  struct Run {
    int code;
    std::string out;
  };
  // Carries out one command from parsing to exit code; `input` stands in for the terminal and is
  // read when the password argument is `-`.
  Run Command(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = host::RunLockCommand(OptionsFor(args), in, out, err);
    return {code, out.str()};
  }
  void StoreUnlockPassword(const wchar_t* password) {
    // The events command is not run here; the options only have to parse and name the user whose
    // settings are written. The session ends with this function, before the test's next run
    // starts.
    host::HostOptions options = OptionsFor({"--user", "501", "events"});
    std::ostringstream err;
    host::HostSession session(options, err);
    ASSERT_EQ(session.Start(), 0) << err.str();
    ASSERT_EQ(session.settings()->SetUserConfig(L"KSUnlockPassword", password, 0), 0);
  }

  // Lives as long as the test, so a stored password and the count of wrong tries carry over from
  // one run to the next.
  qlm_test::TestEnvironment environment;
};

// Each run logs the user in, which makes a fresh random visit password, and
// out, which clears it.
constexpr char kLogin[] = "event 702 KSVisitRandomPassword=***\n";
constexpr char kLogout[] = "event 702 KSVisitRandomPassword=\n";

TEST_F(LockCommandTest, LockNeedsTheUsersUnlockPassword) {
  const Run refused = Command({"--user", "501", "--events", "lock"});
  EXPECT_EQ(refused.code, 1);
  // The result is printed first and the events after it; as no lock was taken, no 703 stands
  // between login and logout.
  EXPECT_EQ(refused.out, std::string("-101\n") + kLogin + kLogout);

  StoreUnlockPassword(L"Secret");
  const Run locked = Command({"--user", "501", "--events", "lock"});
  EXPECT_EQ(locked.code, 0);
  EXPECT_EQ(locked.out, std::string("0\n") + kLogin + "event 703 0 1\n" + kLogout);
}

TEST_F(LockCommandTest, UnlockLocksFirstAndChecksThePassword) {
  StoreUnlockPassword(L"Secret");
  // Differs from the stored password only in case, so the comparison has to be exact. The output
  // shows the lock taken before the check and not released.
  const Run wrong = Command({"--user", "501", "--events", "unlock", "secret"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(wrong.out, std::string("-1\n") + kLogin + "event 703 0 1\n" + kLogout);

  // The line end is not part of the password, or `Secret` would not match.
  const Run right = Command({"--user", "501", "--events", "unlock", "-"}, "Secret\n");
  EXPECT_EQ(right.code, 0);
  EXPECT_EQ(right.out, std::string("0\n") + kLogin + "event 703 0 1\nevent 703 0 0\n" + kLogout);
}

// The count of wrong passwords outlives each run: the sixth try waits (the
// host waits with it, as the dialogs do) and a right one clears the count.
TEST_F(LockCommandTest, UnlockObeysTheWaitAfterFiveWrongPasswordsInARow) {
  StoreUnlockPassword(L"Secret");
  // The five tries are separate runs, so the count has to come from disk.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Command({"--user", "501", "unlock", "guess"}).out, "-1\n");
  const Run right = Command({"--user", "501", "unlock", "-"}, "Secret\n");
  EXPECT_EQ(right.code, 0);
  EXPECT_EQ(right.out, "0\n");
  // The file stays even after the count is cleared, and the wrong try below is judged again.
  EXPECT_TRUE(std::filesystem::exists(environment.dataDir() / "501" / "UnlockGuesses"));
  EXPECT_EQ(Command({"--user", "501", "unlock", "guess"}).out, "-1\n");
}

// A password typed at the host's prompt is wiped once it was tried, right or
// wrong.
TEST_F(LockCommandTest, ThePasswordTypedAtThePromptIsWiped) {
  StoreUnlockPassword(L"Secret");
  for (const char* typed : {"Secret", "Typed-wrong-1"}) {
    SCOPED_TRACE(typed);
    // Forgets what was wiped in the round before and while storing the password, so only this run
    // can satisfy the check.
    qlm_test::ForgetWipedTexts();
    Command({"--user", "501", "unlock", "-"}, std::string(typed) + "\n");
    EXPECT_TRUE(qlm_test::WasWiped(CStrConv::utf8_2_unicode(typed)));
  }
}

TEST_F(LockCommandTest, UnlockWithoutAnUnlockPasswordFails) {
  const Run run = Command({"--user", "501", "unlock", "anything"});
  // Unlike a wrong password, which prints -1, this fails with no result printed.
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.out, IsEmpty());
}

// The unlock dialogs on screen.
std::vector<QDialog*> ShownDialogs() {
  std::vector<QDialog*> dialogs;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
      dialogs.push_back(dialog);
  }
  return dialogs;
}

class MainWindowTest : public host_test::MainWindowFixture {
 protected:
  // Finds the password field and the OK button by object name, `id_` plus the control number. The
  // dialog may be gone when this returns, so callers ask ShownDialogs again.
  void Unlock(QDialog& dialog, const QString& password) {
    dialog.findChild<QLineEdit*>(QStringLiteral("id_30002"))->setText(password);
    dialog.findChild<QPushButton*>(QStringLiteral("id_1"))->click();
    qlm_test::ProcessPostedEvents();
  }
};

TEST_F(MainWindowTest, LockHidesTheWindowAndOffersTheUnlockWindow) {
  EXPECT_THAT(window->statusText().toStdString(),
              StartsWith("Unlocked  \u00b7  Logged in as 501@norvo.example/desktop"));
  std::wstring password = L"Secret";
  ASSERT_TRUE(window->ApplyUnlockPassword(password));
  // The call empties the caller's string, so a test that needs the password again has to write it
  // out anew.
  EXPECT_THAT(password, IsEmpty());

  window->LockClient();
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_THAT(window->statusText().toStdString(), StartsWith("Locked"));
  ASSERT_EQ(ShownDialogs().size(), 1u);

  Unlock(*ShownDialogs()[0], QStringLiteral("Secret"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_THAT(ShownDialogs(), IsEmpty());
  EXPECT_THAT(window->statusText().toStdString(), StartsWith("Unlocked"));
}

TEST_F(MainWindowTest, TheUnlockWindowReturnsWhileNothingElseShows) {
  std::wstring password = L"Secret";
  ASSERT_TRUE(window->ApplyUnlockPassword(password));
  window->LockClient();
  qlm_test::ProcessPostedEvents();
  ASSERT_EQ(ShownDialogs().size(), 1u);
  ShownDialogs()[0]->close();
  qlm_test::ProcessPostedEvents();
  EXPECT_THAT(ShownDialogs(), IsEmpty());

  window->OfferUnlockWhileNothingShows();
  EXPECT_EQ(ShownDialogs().size(), 1u);
}

TEST_F(MainWindowTest, LockWithoutAPasswordExplainsWhy) {
  window->LockClient();
  ASSERT_EQ(runtime->messages().size(), 1u);
  EXPECT_EQ(runtime->messages()[0].text, QLMFunction::GetDefineString("Notify_No_Unlock_Password"));
  EXPECT_FALSE(window->IsLocked());
}

TEST_F(MainWindowTest, TheUnlockPasswordIsStoredForTheUser) {
  std::wstring password = L"Secret";
  ASSERT_TRUE(window->ApplyUnlockPassword(password));
  std::wstring stored(64, L'\0');
  ASSERT_EQ(session.settings()->GetUserConfig(L"KSUnlockPassword", stored.data(), 64, L""), 0);
  // Compared as a C string because `stored` keeps its length of 64, with zeros after the text.
  EXPECT_STREQ(stored.c_str(), L"Secret");
}

TEST_F(MainWindowTest, LoggedOutThereIsNoPasswordToSetAndQuitStopsTheModule) {
  window->LogOut();
  EXPECT_THAT(window->statusText().toStdString(), HasSubstr("Not logged in"));
  std::wstring password = L"Secret";
  EXPECT_FALSE(window->ApplyUnlockPassword(password));
  // A user's files lie in a folder named after the id, as with 501 above, so an id that climbs out
  // of it is refused.
  EXPECT_FALSE(window->LogInAs(L"../etc"));

  window->Quit();
  EXPECT_EQ(window->lockService(), nullptr);
}

}  // namespace
