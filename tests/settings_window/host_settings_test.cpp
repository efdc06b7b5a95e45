// The host's ways into the settings window: the settings command line and
// the main window's Settings... entry, with the built plug-in behind a real
// host session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "host/host_process.h"
#include "host/main_window_fixture.h"
#include "nvunit/contacts_file.h"
#include "qlm/services.h"
#include "qlm/system_set.h"
#include "sheet_on_screen.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "ui/list_box.h"
#include "ui/property_page.h"
#include "ui/property_sheet.h"

namespace {

using ::testing::ElementsAre;

TEST(SettingsCommandLineTest, ParsesTheSettingsCommandAndItsViews) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    int page;
  } cases[] = {
      {{"--user", "501", "settings"}, true, -1},
      {{"--user", "501", "settings", "--page", "2"}, true, 2},
      {{"settings", "--page=0", "--user", "501"}, true, 0},
      {{"settings"}, false, -1},
      {{"--user", "501", "settings", "now"}, false, -1},
      {{"--user", "501", "settings", "--page", "x"}, false, -1},
      {{"--user", "501", "settings", "--page", "-1"}, false, -1},
      {{"--user", "501", "settings", "--page", ""}, false, -1},
      {{"--user", "501", "settings", "--page", "99999"}, false, -1},
      {{"--user", "501", "settings", "--page"}, false, -1},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.args) line += word + " ";
    SCOPED_TRACE(line);
    const host::ParseResult parsed = host::ParseCommandLine(c.args);
    EXPECT_EQ(parsed.ok(), c.ok) << parsed.error;
    if (c.ok) {
      EXPECT_EQ(parsed.options.command, host::Command::kSettings);
      EXPECT_EQ(parsed.options.page, c.page);
    }
  }
  for (const char* view :
       {"settings-sheet", "settings-on-screen", "lock-reply-dialog", "setting-password-dialog",
        "black-list-dialog", "white-list-dialog", "contact-picker"}) {
    SCOPED_TRACE(view);
    const host::ParseResult parsed = host::ParseCommandLine({"screenshot", view, "out.png"});
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.screenshot, view);
    EXPECT_EQ(parsed.options.page, -1);
  }
  // The sheet can be shown at any of its pages.
  const host::ParseResult atPage =
      host::ParseCommandLine({"screenshot", "settings-sheet", "out.png", "--page", "3"});
  EXPECT_TRUE(atPage.ok()) << atPage.error;
  EXPECT_EQ(atPage.options.page, 3);
  EXPECT_FALSE(
      host::ParseCommandLine({"screenshot", "unlock-dialog", "out.png", "--page", "1"}).ok());
  EXPECT_FALSE(
      host::ParseCommandLine({"screenshot", "settings-sheet", "out.png", "--page", "x"}).ok());
}

// A picture of the sheet at --page N is of page N: a page the sheet does not
// have gives none (the sheet would show another page under that name).
TEST(SettingsScreenshotTest, APageTheSheetDoesNotHaveGivesNoPicture) {
  qlm_test::TestEnvironment environment;
  const std::string out = (environment.root() / "page.png").string();
  const host_test::ProcessResult missing =
      host_test::RunHost({"--user", "501", "screenshot", "settings-sheet", out, "--page", "9"});
  EXPECT_EQ(missing.exitCode, 1) << missing.err;
  EXPECT_THAT(missing.err, ::testing::HasSubstr("--page 9"));
  EXPECT_FALSE(std::filesystem::exists(out));
  const host_test::ProcessResult last =
      host_test::RunHost({"--user", "501", "screenshot", "settings-sheet", out, "--page", "5"});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_TRUE(std::filesystem::exists(out)) << "the Proxy page, the last of six";
}

// `qlm-host --user 501 settings` in edition mode 3 on a 1280x800 desktop:
// the sheet the command opens (no owner window, every page of a logged-in
// user) keeps OK on the screen while each page is shown.
TEST(SettingsCommandTest, InMode3EveryPageKeepsOkOnTheDesktop) {
  qlm_test::TestEnvironment environment;
  environment.WriteDataFile("NVSetting.ini", "[NVSetting]\nQLMMode=3\n");
  qlm_test::ScriptedRuntimeScope runtime;
  std::ostringstream err;
  const host::HostOptions options = host_test::OptionsFor({"--user", "501", "settings"});
  host::HostSession session(options, err);
  host::DeliverThroughEventLoop(session.core().events(), QCoreApplication::instance());
  ASSERT_EQ(session.Start(), 0) << err.str();
  auto* settings = session.core().Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);
  ASSERT_NE(settings, nullptr);
  runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
    EXPECT_EQ(sheet.GetPageCount(), 7);
    window_test::ExpectEveryPageOnScreen(sheet);
    qlm_test::Click(sheet, ui::kIdCancel);
  });
  // As the command opens it.
  EXPECT_EQ(settings->ShowSettingsWnd(0, options.page), 1);
  for (const std::string& failure : runtime->failures()) ADD_FAILURE() << failure;
  session.Stop();
  session.core().events().SetWakeUp({});
  qlm_test::ProcessPostedEvents();
}

class MainWindowSettingsTest : public host_test::MainWindowFixture {
 protected:
  // The scripted runtime collects its failures instead of raising them, so they are turned into
  // test failures here. A derived destructor's body runs before the base fixture's members are
  // destroyed, so `runtime` can still be read.
  ~MainWindowSettingsTest() override {
    for (const std::string& failure : runtime->failures()) ADD_FAILURE() << failure;
  }

  // Goes through the menus of the menu bar, skipping entries that open no menu, and returns the
  // first action with this exact text, mnemonic ampersand included. The result is nullptr when
  // there is none, so callers must check it before use.
  QAction* SettingsEntry() {
    for (QAction* menu : window->menuBar()->actions()) {
      if (menu->menu() == nullptr) continue;
      for (QAction* action : menu->menu()->actions()) {
        if (action->text() == QStringLiteral("&Settings...")) return action;
      }
    }
    return nullptr;
  }
};

TEST_F(MainWindowSettingsTest, SettingsOpensTheSheetModalToTheMainWindow) {
  QAction* entry = SettingsEntry();
  ASSERT_NE(entry, nullptr);
  // The script has to be queued before the entry is triggered: the trigger runs the sheet's modal
  // loop, and the script runs inside it.
  runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
    EXPECT_EQ(sheet.parentWindow(), static_cast<NativeWindow>(window->winId()));
    EXPECT_EQ(sheet.widget()->parentWidget(), window.get());
    EXPECT_EQ(sheet.widget()->windowModality(), Qt::WindowModal);
    EXPECT_GT(sheet.GetPageCount(), 0);
    // Asked again from inside its loop: the open sheet only comes forward.
    entry->trigger();
    qlm_test::Click(sheet, ui::kIdCancel);
  });
  entry->trigger();
  // The sheet's run is recorded as 0. A single element shows that the second trigger, made inside
  // the loop, started no modal run of its own.
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0));
}

TEST_F(MainWindowSettingsTest, LoggedOutTheEntryOpensTheSheetWithTheLoggedOutPages) {
  // The logout comes before the sheet is opened, so the page list is made for a user who is logged
  // out.
  window->LogOut();
  runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
    EXPECT_EQ(sheet.GetPageCount(), 1);
    qlm_test::Click(sheet, ui::kIdCancel);
  });
  window->OpenSettings();
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0));
  // One page is enough for a sheet, so the user gets the sheet and no notice.
  EXPECT_TRUE(runtime->messages().empty());
}

// What --events shows of the pages: the Privacy page's log switch taken by
// the host's log service, and the Remote control page's event 705.
TEST_F(MainWindowSettingsTest, TheHostTakesTheLogLevelAndSeesTheRemoteControlEvent) {
  runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
      const int id = sheet.GetPage(index)->templateId();
      // The two pages are found by template id, so the test does not depend on their tab
      // positions.
      if (id != 144 && id != 154) continue;
      ASSERT_TRUE(sheet.SetActivePage(index));
      if (id == 144) {
        // The tick is only a pending edit until OK is clicked below. Applying it is what leads to
        // the "log level 10" line in the transcript.
        ASSERT_TRUE(qlm_test::SetChecked(*sheet.GetPage(index), 1111, true));
      }
    }
    qlm_test::Click(sheet, ui::kIdOk);
  });
  window->OpenSettings();
  // Events still in the queue have to be delivered before the transcript is read.
  qlm_test::ProcessPostedEvents();
  // Other lines may stand between these, in any order. The position matters just for event 711,
  // which is checked separately as the last line.
  EXPECT_THAT(
      session.transcript().lines(),
      ::testing::IsSupersetOf({"log_interface: level 200",
                               "log_interface: log level 10 from KSAppLogLevel", "event 705 0 0"}));
  EXPECT_EQ(session.transcript().lines().back(), "event 711 0 0") << "the sheet closed last";
}

TEST_F(MainWindowSettingsTest, AnIdBlockedByAnotherRunIsListedFromTheSafetyPolicyPage) {
  // One process at a time per user, as the client runs.
  const host::HostIdentity user = *session.identity();
  session.LogOut();
  // This runs as a separate process between LogOut and LogIn, and must have ended with 0 before
  // the session takes the user back. The contacts file written next gives 1002 the name Bob, which
  // is why the list shows "Bob(1002)".
  const host_test::ProcessResult blocked =
      host_test::RunHost({"--user", "501", "block", "add", "1002"});
  ASSERT_EQ(blocked.exitCode, 0) << blocked.err;
  qlm_test::WriteFileText(environment.dataDir() / "501" / "Contacts.xml",
                          nvunit::FormatContactsXml({{L"1002", L"Bob", 1, 1}}));
  session.LogIn(user);

  runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
    ASSERT_EQ(sheet.GetActiveIndex(), 1) << "settings --page 1: the Safety policy page";
    // Queued before control 1071 is clicked, because that click opens the black list dialog and
    // returns after it has closed.
    runtime->ExpectDialog([](ui::Dialog& blackList) {
      ui::ListBox list(blackList.FindWidget(1051));
      ASSERT_EQ(list.GetCount(), 1);
      EXPECT_EQ(list.GetText(0), L"Bob(1002)");
      qlm_test::Click(blackList, ui::kIdCancel);
    });
    qlm_test::Click(*sheet.GetActivePage(), 1071);
    qlm_test::Click(sheet, ui::kIdCancel);
  });
  auto* settings = session.core().Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);
  ASSERT_NE(settings, nullptr);
  // The second argument is the tab index to start on, which the script checks with
  // GetActiveIndex().
  EXPECT_EQ(settings->ShowSettingsWnd(0, 1), 1);
  // The sheet is entered first (0) and the black list dialog runs inside it (143).
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0, 143));
}

}  // namespace
