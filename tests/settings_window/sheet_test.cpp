// The settings window service and its sheet: the settings lock, the page
// lists of the login state and edition mode, one sheet at a time, the
// caption, closing (event 711, nothing written), new settings received, the
// lock, and shutdown while the sheet is open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <filesystem>

#include "dialogs/nvs_property_page.h"
#include "frame/lifecycle.h"
#include "nvcommon/resource_strings.h"
#include "settings_window/cqlm_system_set_sheet.h"
#include "settings_window/sheet_pages.h"
#include "ui/native_window.h"
#include "ui/property_page.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::ProcessPostedEvents;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Stands where a page that is not built yet will go, to show the list rules.
class StandInPage : public CNVSPropertyPage {
 public:
  // Template 110 gives these pages the same tab title as the General page, as a test below relies
  // on. Titles therefore cannot tell the rows of StandInTable() apart, and Rows() compares page
  // pointers instead.
  explicit StandInPage(qlm_module::ModuleServices& services) : CNVSPropertyPage(110, services) {}
  void RefreshDisplay() override { ++refreshes; }
  // Counts the redraws a page was asked for, so a test can see which pages an event reached.
  int refreshes = 0;
};

// These are positions in StandInTable() and must keep the order in which the rows are added there.
constexpr std::size_t kStateRow = 0;
constexpr std::size_t kGeneralRow = 1;
constexpr std::size_t kProxyRow = 2;

// State (both lists, mode 3 only, live), General, Proxy (both lists).
settings_window::SheetPageTable StandInTable() {
  // The return type is spelled out because std::make_unique<StandInPage> yields a different type
  // from the base class pointer the table's factories return.
  auto standIn = [](qlm_module::ModuleServices& services) -> std::unique_ptr<CNVSPropertyPage> {
    return std::make_unique<StandInPage>(services);
  };
  // The lists are bit flags, so a row can belong to the logged-in and the logged-out list at once.
  const unsigned both = settings_window::kLoggedInList | settings_window::kLoggedOutList;
  settings_window::SheetPageTable table;
  table.push_back({both, true, true, standIn});
  // Taken from the real table by position. at() throws if the table has no such row, rather than
  // reading past its end.
  table.push_back(settings_window::DefaultSheetPages().at(1));  // General, after State
  table.push_back({both, false, false, standIn});
  return table;
}

class SheetTest : public WindowTest {
 protected:
  // Replaces the published service by one with `table`.
  void UseTable(settings_window::SheetPageTable table) {
    auto replacement = std::make_unique<CQLMSystemSet>(module, std::move(table));
    // The new service is registered before the assignment below destroys the old one, so the core
    // does not keep a pointer to a destroyed service. Tests call this before they open a sheet.
    core.RegisterInterface(qlm::kServiceSystemSet, &replacement->Published());
    module.window = std::move(replacement);
  }

  // A cast to a reference throws when the sheet is of another type, so a wrong sheet fails the
  // test at this point.
  static CQLMSystemSetSheet& Sheet(ui::PropertySheet& sheet) {
    return dynamic_cast<CQLMSystemSetSheet&>(sheet);
  }

  // The table rows of the sheet's pages, in tab order.
  static std::vector<std::size_t> Rows(ui::PropertySheet& sheet) {
    // For each tab, looks for the table row that owns the page. A row without a page in the sheet
    // matches no tab: in mode 3 after a logout the two tabs give {0, 2}. The bound of 3 is the
    // size of StandInTable().
    std::vector<std::size_t> rows;
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
      for (std::size_t row = 0; row < 3; ++row) {
        if (Sheet(sheet).PageOfRow(row) == sheet.GetPage(index)) rows.push_back(row);
      }
    }
    return rows;
  }

  static std::vector<std::wstring> TabTitles(ui::PropertySheet& sheet) {
    std::vector<std::wstring> titles;
    for (int index = 0; index < sheet.GetPageCount(); ++index)
      titles.push_back(sheet.GetTabTitle(index));
    return titles;
  }
};

TEST_F(SheetTest, TheSettingsLockAsksForTheSettingsPasswordFirst) {
  SetUser(UserKey::KSSettingUnlockPwd, L"open sesame");
  SetUser(UserKey::KSSettingLock, L"1");

  runtime->ExpectDialog([&](ui::Dialog& unlock) {
    // A second request while the password is asked for starts nothing.
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 0);
    Click(unlock, ui::kIdCancel);
  });
  EXPECT_EQ(service().ShowSettingsWnd(0, -1), 0);
  // A single run of dialog 129: the request made inside it opened nothing, and cancelling led to
  // no sheet. For the same reason no closing event is expected below.
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(129));
  EXPECT_THAT(Events(qlm::kEventSettingsSheetClosed), IsEmpty());

  runtime->ExpectDialog([](ui::Dialog& unlock) {
    qlm_test::Type(unlock, 30002, L"open sesame");
    Click(unlock, ui::kIdOk);
  });
  EXPECT_EQ(OpenSheet([](ui::PropertySheet& sheet) { Click(sheet, ui::kIdCancel); }), 1);
  // The runs add up over the whole test: the cancelled dialog, then the answered one followed by
  // the sheet.
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(129, 129, 0));
}

TEST_F(SheetTest, WithoutTheSettingsLockNoPasswordIsAsked) {
  // A password is stored but the lock is off. The lock setting alone decides whether the user is
  // asked.
  SetUser(UserKey::KSSettingUnlockPwd, L"open sesame");
  SetUser(UserKey::KSSettingLock, L"0");
  EXPECT_EQ(OpenSheet([](ui::PropertySheet& sheet) { Click(sheet, ui::kIdCancel); }), 1);
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0));
}

TEST_F(SheetTest, WithNobodyLoggedInTheSheetHoldsTheLoggedOutPages) {
  const struct {
    const char* mode;
    std::vector<std::wstring> tabs;
  } cases[] = {{"0", {Text("Tab_Proxy")}},
               {"1", {Text("Tab_Proxy")}},
               // Mode 3 keeps the State page for a user logged out.
               {"3", {Text("Tab_State"), Text("Tab_Proxy")}}};
  for (const auto& c : cases) {
    const char* mode = c.mode;
    SCOPED_TRACE(std::string("mode ") + mode);
    // The mode is set before the sheet is opened, and each case opens a new one.
    WriteProductConfig(std::string("QLMMode=") + mode + "\n");
    LogOut();
    EXPECT_EQ(OpenSheet([&](ui::PropertySheet& sheet) {
                EXPECT_EQ(TabTitles(sheet), c.tabs);
                Click(sheet, ui::kIdCancel);
              }),
              1);
    // Each case starts from a logged-in user and logs out itself.
    LogIn();
  }
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(SheetTest, WithoutAnyPageForTheLoginStateThereIsNoSheet) {
  // The General page belongs to the logged-in list only, so after the logout no page is left to
  // show.
  UseTable({settings_window::DefaultSheetPages().at(1)});  // General only
  LogOut();
  // 0 means that no sheet was shown. The user gets a message instead, and no modal run is
  // recorded.
  EXPECT_EQ(service().ShowSettingsWnd(0, -1), 0);
  EXPECT_THAT(Messages(), ElementsAre(Text("Setting_Login_First")));
  EXPECT_THAT(runtime->modalRuns(), IsEmpty());
}

TEST_F(SheetTest, LoggedInTheSheetHoldsTheUsersPagesAsItsOwnWindow) {
  EXPECT_EQ(OpenSheet([&](ui::PropertySheet& sheet) {
              EXPECT_THAT(
                  TabTitles(sheet),
                  ElementsAre(Text("Tab_General"), Text("Tab_Safety_Policy"), Text("Tab_Privacy"),
                              Text("Tab_File"), Text("Tab_Remote_Control"), Text("Tab_Proxy")));
              EXPECT_EQ(sheet.GetWindowText(), Text("Sheet_Caption_Settings"));
              // The service knows its sheet while the sheet's loop runs and forgets it once the
              // call has returned, as checked at the end.
              EXPECT_EQ(window().openSheet(), &sheet);
              QWidget* top = sheet.widget();
              // It is a top-level window with an icon of its own, and at the same time modal to
              // its parent window.
              EXPECT_EQ(top->windowType(), Qt::Window);
              EXPECT_EQ(top->windowModality(), Qt::WindowModal);
              EXPECT_FALSE(top->windowIcon().isNull());
              Click(sheet, ui::kIdCancel);
            }),
            1);
  EXPECT_EQ(window().openSheet(), nullptr);
}

TEST_F(SheetTest, ManagedSettingsNameTheCaption) {
  const struct {
    const wchar_t* managed;
    const char* caption;
  } cases[] = {{L"0", "Sheet_Caption_Settings"}, {L"1", "Lock_Settings_Caption"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Written before each opening, so the new sheet reads it when it makes its caption.
    SetUser(UserKey::KSExtSyncSettings, c.managed);
    OpenSheet([&](ui::PropertySheet& sheet) {
      EXPECT_EQ(sheet.GetWindowText(), Text(c.caption));
      Click(sheet, ui::kIdCancel);
    });
  }
}

TEST_F(SheetTest, TheStartPageIsTheAskedOne) {
  UseTable(StandInTable());
  const struct {
    int page;
    int active;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    OpenSheet(
        [&](ui::PropertySheet& sheet) {
          EXPECT_EQ(sheet.GetActiveIndex(), c.active);
          Click(sheet, ui::kIdCancel);
        },
        c.page);
  }
}

TEST_F(SheetTest, AnOpenSheetIsBroughtForwardAndSwitched) {
  UseTable(StandInTable());
  OpenSheet([&](ui::PropertySheet& sheet) {
    // Minimized first, so that the next call has something to restore.
    sheet.widget()->showMinimized();
    EXPECT_EQ(service().ShowSettingsWnd(0, 1), 1);
    EXPECT_FALSE(sheet.widget()->isMinimized());
    EXPECT_TRUE(sheet.widget()->isVisible());
    // Coming forward must not leave the sheet permanently above other windows.
    EXPECT_FALSE(ui::IsTopmost(sheet.GetWindow()));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // No page asked for: the current one stays.
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // Closing only forgets the start page; the sheet stays and still comes forward.
    EXPECT_EQ(service().CloseSettingsWnd(), 1);
    EXPECT_EQ(window().startPage(), 0);
    EXPECT_EQ(window().openSheet(), &sheet);
    EXPECT_EQ(service().ShowSettingsWnd(0, 0), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    Click(sheet, ui::kIdCancel);
  });
  // The calls made inside the script were answered by the open sheet, so there is one modal run
  // for the whole test.
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0));
}

TEST_F(SheetTest, PageListsFollowTheModeAndTheLoginState) {
  const struct {
    const char* mode;
    std::vector<std::size_t> loggedIn;
    std::vector<std::size_t> afterLogout;  // after event 1200
  } cases[] = {
      {"3", {kStateRow, kGeneralRow, kProxyRow}, {kStateRow, kProxyRow}},
      // Outside mode 3 the list is fixed for the sheet's life.
      {"0", {kGeneralRow, kProxyRow}, {kGeneralRow, kProxyRow}},
  };
  UseTable(StandInTable());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    WriteProductConfig(std::string("QLMMode=") + c.mode + "\n");
    LogIn();
    OpenSheet([&](ui::PropertySheet& sheet) {
      EXPECT_THAT(Rows(sheet), ElementsAreArray(c.loggedIn));
      // The login state changes before the event is sent, because the sheet works out its pages
      // while it handles the event.
      LogOut(false);
      core.Send(qlm::kEventPagesRefreshLate);
      EXPECT_THAT(Rows(sheet), ElementsAreArray(c.afterLogout));
      LogIn();
      // This event updates the list as well as the late one sent above. In mode 3 the General page
      // comes back in its old place between the two others.
      core.Send(qlm::kEventPagesRefresh);
      EXPECT_THAT(Rows(sheet), ElementsAreArray(c.loggedIn));
      // Pages added to the open sheet get their titles translated too.
      for (const std::wstring& title : TabTitles(sheet)) EXPECT_EQ(title, Text("Tab_General"));
      Click(sheet, ui::kIdCancel);
    });
  }
  // Compare with the mode 0 case: an open sheet kept the General page after the logout, but a
  // sheet opened now is built for the logged-out state and has only the Proxy page.
  LogOut();
  OpenSheet([&](ui::PropertySheet& sheet) {
    EXPECT_THAT(Rows(sheet), ElementsAre(kProxyRow));
    Click(sheet, ui::kIdCancel);
  });
}

TEST_F(SheetTest, AChangedUserSettingRedrawsTheStatePageOnly) {
  UseTable(StandInTable());
  // The State row has a page in mode 3 only, and the casts below need that page to exist.
  WriteProductConfig("QLMMode=3\n");
  OpenSheet([&](ui::PropertySheet& sheet) {
    auto& state = dynamic_cast<StandInPage&>(*Sheet(sheet).PageOfRow(kStateRow));
    auto& proxy = dynamic_cast<StandInPage&>(*Sheet(sheet).PageOfRow(kProxyRow));
    SetUser(UserKey::KSAutoReply, L"1");
    // One changed setting gives one redraw, and the refresh event below gives the second. The
    // Proxy row is not marked live in the table, so its count stays 0.
    EXPECT_EQ(state.refreshes, 1);
    core.Send(qlm::kEventPagesRefresh);
    EXPECT_EQ(state.refreshes, 2);
    EXPECT_EQ(proxy.refreshes, 0);
    Click(sheet, ui::kIdCancel);
  });
}

TEST_F(SheetTest, InMode3ALogoutLeavesNoPageAndTheSheetCloses) {
  WriteProductConfig("QLMMode=3\n");
  UseTable({settings_window::DefaultSheetPages().at(1)});  // General only
  EXPECT_EQ(OpenSheet([&](ui::PropertySheet& sheet) {
              ASSERT_GT(sheet.GetPageCount(), 0);
              LogOut(false);
              core.Send(qlm::kEventPagesRefresh);
              EXPECT_EQ(sheet.GetPageCount(), 0);
              // The last page is removed at once, but the sheet ends through a posted event.
              // Without this call IsEnded() would be checked too early.
              ProcessPostedEvents();
              EXPECT_TRUE(sheet.IsEnded());
            }),
            1);
  EXPECT_EQ(Events(qlm::kEventSettingsSheetClosed).size(), 1u);
}

TEST_F(SheetTest, NewSettingsReceivedTwiceGiveOneNoticeAndCloseWithoutApplying) {
  const std::wstring nickname = User(UserKey::KSNickBuffer);
  runtime->runLoopInMessages = true;
  OpenSheet([&](ui::PropertySheet& sheet) {
    qlm_test::Type(PageOf(sheet), 1033, L"Not applied");
    // Both events are sent before the queue is processed, so the second arrives while the first is
    // still being dealt with.
    core.Send(qlm::kEventSettingsReceived);
    core.Send(qlm::kEventSettingsReceived);
    ProcessPostedEvents();
    EXPECT_TRUE(sheet.IsEnded());
    // The sheet ends as if cancelled, so the name typed above is dropped and the old one remains
    // stored.
    EXPECT_EQ(sheet.result(), ui::kResultCancel);
  });
  EXPECT_THAT(Messages(), ElementsAre(Text("Receive_New_Settings")));
  // The style is masked because it may carry other bits, such as those for the buttons.
  EXPECT_EQ(runtime->messages().at(0).style & ui::kIconInformation, ui::kIconInformation);
  EXPECT_EQ(User(UserKey::KSNickBuffer), nickname);
  EXPECT_THAT(Events(qlm::kEventNicknameChanged), IsEmpty());
  // With no sheet open the event changes nothing.
  core.Send(qlm::kEventSettingsReceived);
  ProcessPostedEvents();
  // Still the one notice from before: without an open sheet the event shows no message.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SheetTest, ClosingWithoutOkWritesNothingAndSends711) {
  const struct {
    const char* how;
    std::function<void(ui::PropertySheet&)> close;
  } cases[] = {
      {"Cancel", [](ui::PropertySheet& sheet) { Click(sheet, ui::kIdCancel); }},
      {"close box", [](ui::PropertySheet& sheet) { sheet.widget()->close(); }},
      {"Escape", [](ui::PropertySheet& sheet) { qlm_test::PressKey(sheet, Qt::Key_Escape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The cases share one event list, and each expects exactly one closing event.
    ForgetEvents();
    OpenSheet([&](ui::PropertySheet& sheet) {
      ui::Dialog& page = PageOf(sheet);
      qlm_test::SetChecked(page, 1028, true);
      qlm_test::SetChecked(page, 1030, true);
      qlm_test::Type(page, 1033, L"Not applied");
      // Proves that there were pending edits. Otherwise an empty list of changed keys would say
      // nothing.
      EXPECT_TRUE(sheet.IsApplyEnabled());
      c.close(sheet);
    });
    EXPECT_THAT(ChangedKeys(), IsEmpty());
    const auto closed = Events(qlm::kEventSettingsSheetClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].first, 0);
    EXPECT_EQ(closed[0].second, 0);
    EXPECT_EQ(closed[0].flag, 1);
  }
  // The edits must not have reached the file system either.
  EXPECT_FALSE(std::filesystem::exists(env.autostartDir() / "norvo.desktop"));
}

TEST_F(SheetTest, TheSheetIsHiddenWhileTheClientIsLocked) {
  // Declared outside the script so that the handle can still be tested after the sheet is gone.
  NativeWindow window = 0;
  OpenSheet([&](ui::PropertySheet& sheet) {
    window = sheet.GetWindow();
    // The lock needs a password before it can be taken. 0 is the success result of these lock
    // calls.
    ASSERT_EQ(lock().SetUnlockPassword(L"secret1"), 0);
    ASSERT_EQ(lock().Lock(), 0);
    EXPECT_FALSE(ui::IsWindowVisible(window));
    ASSERT_EQ(lock().Unlock(L"secret1"), 0);
    EXPECT_TRUE(ui::IsWindowVisible(window));
    Click(sheet, ui::kIdCancel);
  });
  // Gone from the lock: locking again touches no window.
  ASSERT_EQ(lock().Lock(), 0);
  // The handle no longer names a window. The lock just taken had to cope with that and must not
  // bring the sheet back.
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_EQ(lock().Unlock(L"secret1"), 0);
}

// The lock and automatic reply dialog of the General page shows the owner's
// password: it must not stay on screen under the lock, nor what it owns.
TEST_F(SheetTest, DialogsOfTheSheetAndTheirMessageBoxesAreHiddenWhileLocked) {
  SetUser(UserKey::KSUnlockPassword, L"secret1");
  ASSERT_EQ(lock().SetUnlockPassword(L"secret1"), 0);
  OpenSheet([&](ui::PropertySheet& sheet) {
    const NativeWindow sheetWindow = sheet.GetWindow();
    // Queued before control 1032 is clicked near the end of this script; that click opens the
    // dialog and returns once it has closed.
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      const NativeWindow dialogWindow = dialog.GetWindow();
      ASSERT_TRUE(ui::IsWindowVisible(dialogWindow));
      // A message box the dialog owns, as the desktop runtime makes it.
      QMessageBox box(QMessageBox::Information, "Notice", "open", QMessageBox::Ok, dialog.widget());
      // show() returns at once, unlike exec(), so the script can go on to lock the client while
      // the box is on the screen.
      box.show();
      ASSERT_EQ(lock().Lock(), 0);
      EXPECT_FALSE(ui::IsWindowVisible(sheetWindow));
      EXPECT_FALSE(ui::IsWindowVisible(dialogWindow));
      EXPECT_FALSE(box.isVisible());
      // OK in the hidden dialog must not be reachable; the lock's window is.
      ASSERT_EQ(lock().Unlock(L"secret1"), 0);
      // Unlocking must bring back the whole chain: the sheet, its dialog and the box owned by the
      // dialog.
      EXPECT_TRUE(ui::IsWindowVisible(sheetWindow));
      EXPECT_TRUE(ui::IsWindowVisible(dialogWindow));
      EXPECT_TRUE(box.isVisible());
      Click(dialog, ui::kIdCancel);
    });
    Click(PageOf(sheet), 1032);
    Click(sheet, ui::kIdCancel);
  });
  // Hiding and showing the dialog, and then cancelling it, must leave the password as it was.
  EXPECT_EQ(User(UserKey::KSUnlockPassword), L"secret1");
}

TEST_F(SheetTest, TheSettingsUnlockDialogIsHiddenWhileLocked) {
  SetUser(UserKey::KSSettingUnlockPwd, L"open sesame");
  SetUser(UserKey::KSSettingLock, L"1");
  ASSERT_EQ(lock().SetUnlockPassword(L"secret1"), 0);
  runtime->ExpectDialog([&](ui::Dialog& unlock) {
    // The lock is taken while the password is being asked for, before any sheet exists, so the
    // dialog itself has to take part in the hiding.
    ASSERT_EQ(lock().Lock(), 0);
    EXPECT_FALSE(ui::IsWindowVisible(unlock.GetWindow()));
    ASSERT_EQ(lock().Unlock(L"secret1"), 0);
    EXPECT_TRUE(ui::IsWindowVisible(unlock.GetWindow()));
    Click(unlock, ui::kIdCancel);
  });
  EXPECT_EQ(service().ShowSettingsWnd(0, -1), 0);
}

TEST_F(SheetTest, ASheetOpenedWhileLockedAppearsOnlyAtUnlock) {
  ASSERT_EQ(lock().SetUnlockPassword(L"secret1"), 0);
  ASSERT_EQ(lock().Lock(), 0);
  OpenSheet([&](ui::PropertySheet& sheet) {
    // The sheet's loop is already running, since this script is called from it, but the window
    // must not show until the unlock.
    EXPECT_FALSE(ui::IsWindowVisible(sheet.GetWindow()));
    ASSERT_EQ(lock().Unlock(L"secret1"), 0);
    EXPECT_TRUE(ui::IsWindowVisible(sheet.GetWindow()));
    Click(sheet, ui::kIdCancel);
  });
}

TEST_F(SheetTest, PagesKeepControlsOfManagedSettingsDisabled) {
  // This setting is bound to control 1030. Control 1031 is checked as a neighbour that must not be
  // affected.
  Manage(L"KSAutoHideRun");
  OpenSheet([&](ui::PropertySheet& sheet) {
    auto& page = dynamic_cast<CNVSPropertyPage&>(*sheet.GetPage(0));
    EXPECT_FALSE(page.GetItem(1030).IsEnabled());
    EXPECT_TRUE(page.GetItem(1031).IsEnabled());
    // Asking for the control to be enabled does not override the managed setting, so page code can
    // call this without checking first.
    page.EnableSettingControl(1030, true);
    EXPECT_FALSE(page.GetItem(1030).IsEnabled());
    // A control bound to no setting does as asked.
    page.EnableSettingControl(1033, false);
    EXPECT_FALSE(page.GetItem(1033).IsEnabled());
    EXPECT_EQ(page.EnableSettingControl(1033, true), 1);
    EXPECT_TRUE(page.GetItem(1033).IsEnabled());
    // The result tells whether the page has such a control: 1 for the name field above, 0 for an
    // id that is not on the page.
    EXPECT_EQ(page.EnableSettingControl(4242, true), 0);
    Click(sheet, ui::kIdCancel);
  });
}

TEST_F(SheetTest, ShutdownWhileTheSheetIsOpenClosesItSafely) {
  // The sheet closes by itself, or the user presses OK before the close arrives.
  for (bool pressOk : {false, true}) {
    SCOPED_TRACE(pressOk ? "OK pressed" : "closed by itself");
    // The second round needs this, because the first one shut the module down.
    qlm_module::Startup(module, &core);
    LogIn();
    EXPECT_EQ(OpenSheet([&](ui::PropertySheet& sheet) {
                qlm_test::Type(PageOf(sheet), 1033, L"After shutdown");
                // Clears what the login and the opening produced, so the final check sees just the
                // events from the shutdown onwards.
                ForgetEvents();
                qlm_module::Shutdown(module);
                // The service is destroyed while its own ShowSettingsWnd call is still waiting for
                // the sheet. From here on the sheet has to finish without it.
                EXPECT_EQ(module.window.get(), nullptr);
                // OK is pressed with a name still pending. Since the module is gone, this must end
                // the sheet without sending the host anything.
                if (pressOk) Click(sheet, ui::kIdOk);
                // The close requested by the shutdown is posted, so it arrives here, in one of the
                // two rounds after the user's OK.
                ProcessPostedEvents();
                EXPECT_TRUE(sheet.IsEnded());
              }),
              1);
    // Nothing reached the host after its module went.
    EXPECT_THAT(core.events, IsEmpty());
  }
}

TEST_F(SheetTest, ShutdownWhileTheSettingsPasswordIsAskedReturnsSafely) {
  SetUser(UserKey::KSSettingUnlockPwd, L"open sesame");
  SetUser(UserKey::KSSettingLock, L"1");
  runtime->ExpectDialog([this](ui::Dialog& unlock) {
    // Destroys the service while its ShowSettingsWnd call waits for this dialog. When the dialog
    // ends, the call must return 0 without touching the service or opening a sheet, so 129 remains
    // the only run.
    qlm_module::Shutdown(module);
    Click(unlock, ui::kIdCancel);
  });
  EXPECT_EQ(service().ShowSettingsWnd(0, -1), 0);
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(129));
}

}  // namespace
}  // namespace window_test
