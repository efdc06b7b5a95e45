// The General page in the sheet: the nickname limit, lock at start and its
// password, the start-up flags carried out by the store, the receive
// folder, the login record, the account link and the translated texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/str_conv.h"
#include "nvcommon/login_user_loader.h"
#include "nvcommon/resource_strings.h"
#include "ui/edit.h"
#include "window_fixture.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using qlm_test::Click;
using qlm_test::SetChecked;
using qlm_test::Type;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kStartWithSystem = 1028;
// Dialog 114 has a box with this number too, so an id has a meaning only together with its dialog.
constexpr int kRunAsService = 1068;
constexpr int kDefaultLogin = 30019;
constexpr int kStartHidden = 1030;
constexpr int kLockAtStart = 1031;
constexpr int kLockReply = 1032;
constexpr int kNickname = 1033;
constexpr int kAccountLink = 1034;

constexpr wchar_t kOwnRecord[] = L"501@norvo.example";

bool Checked(ui::Dialog& page, int id) { return page.GetItem<ui::CheckBox>(id).IsChecked(); }

// Every control text that is still a resource key.
std::vector<std::wstring> UntranslatedTexts(ui::Dialog& dialog) {
  std::vector<std::wstring> keys;
  for (ui::Control& control : dialog.ChildControls()) {
    std::wstring text = control.GetText();
    const std::wstring original = text;
    // The lookup is handed `text` itself, so the copy made before it is what gets reported: the
    // key as the control showed it. Empty texts have nothing to look up and are skipped.
    if (!text.empty() && QLMFunction::GetXDlgRes(text)) keys.push_back(original);
  }
  return keys;
}

class GeneralPageTest : public WindowTest {
 protected:
  // Opens the sheet, runs `script` on the General page, and ends with `end`
  // (unless the script ended the sheet itself). `dialogs` script the
  // dialogs the page opens, in order.
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script, int end = ui::kIdOk,
                std::vector<qlm_test::ScriptedRuntime::DialogScript> dialogs = {}) {
    // The script is registered before the sheet opens because ShowSettingsWnd returns only once
    // the sheet has ended. That also makes the captures by reference valid: `script` and `end` are
    // still alive when the sheet runs.
    runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
      script(sheet, ShowPage(sheet, 110));
      // A script may have pressed OK itself; pressing a button again on an ended sheet is avoided
      // here.
      if (!sheet.IsEnded()) Click(sheet, end);
    });
    // The dialogs are queued behind the sheet, in the order in which the page will open them.
    for (auto& dialog : dialogs) runtime->ExpectDialog(std::move(dialog));
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 1);
  }

  // Writes two records, so that the page has to find the user's own one by name. Set the flags
  // before the second AddLoginUser: whether the reference survives it depends on how the loader
  // holds its records.
  void WriteRecord(bool autoLogin, bool keepLogin) {
    CQLMLoginUserLoader records;
    CQLMLoginUserLoader::LoginUser& record = records.AddLoginUser(kOwnRecord);
    record.autoLogin = autoLogin;
    record.keepLogin = keepLogin;
    records.AddLoginUser(L"502@norvo.example");
    // A failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(records.SaveUsers());
  }

  // Gives nothing both when no file can be loaded and when the file lacks the record. The record
  // is returned as a copy because the loader that owns it ends with this function.
  std::optional<CQLMLoginUserLoader::LoginUser> ReadRecord() {
    CQLMLoginUserLoader records;
    if (!records.LoadUsers()) return std::nullopt;
    const auto* record = records.FindLoginUser(kOwnRecord);
    return record ? std::optional(*record) : std::nullopt;
  }
};

// The limit counts characters, not bytes: thirty Chinese characters take 90 bytes in UTF-8 and are
// accepted, while 31 Latin letters take 31 bytes and are refused.
TEST_F(GeneralPageTest, NicknamesOfUpTo30CharactersAreTaken) {
  const struct {
    std::wstring nickname;
    bool taken;
  } cases[] = {
      {std::wstring(30, L'n'), true},
      {std::wstring(30, L'名'), true},
      {std::wstring(31, L'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nickname.size());
    ForgetEvents();
    // Messages add up over the rounds, so each round compares with the count it started from.
    const std::size_t shown = Messages().size();
    WithPage(
        [&](ui::PropertySheet& sheet, ui::Dialog& page) {
          ASSERT_TRUE(Type(page, kNickname, c.nickname));
          // OK is pressed inside the script to look at the sheet right afterwards. Cancel, passed
          // as the ending below, is used only when the nickname was refused and the sheet is still
          // open.
          Click(sheet, ui::kIdOk);
          // Refused, the sheet stays open with what the user typed.
          EXPECT_EQ(sheet.IsEnded(), c.taken);
          if (!c.taken) {
            EXPECT_EQ(page.GetItem(kNickname).GetText(), c.nickname);
          }
        },
        ui::kIdCancel);
    const auto renamed = Events(qlm::kEventNicknameChanged);
    if (c.taken) {
      EXPECT_EQ(User(UserKey::KSNickBuffer), c.nickname);
      // One save must announce the new nickname once, not once for each layer that learns of it.
      ASSERT_EQ(renamed.size(), 1u);
      EXPECT_EQ(renamed[0].first, 0);
      EXPECT_EQ(renamed[0].secondText, c.nickname);
      EXPECT_EQ(Messages().size(), shown);
    } else {
      // In the refused round the setting still holds the nickname of the round before, so the test
      // asks only that the long one was not stored.
      EXPECT_NE(User(UserKey::KSNickBuffer), c.nickname);
      EXPECT_THAT(renamed, IsEmpty());
      ASSERT_EQ(Messages().size(), shown + 1);
      EXPECT_EQ(Messages().back(), Text("Error_Nick_Over_Size"));
      EXPECT_EQ(runtime->messages().back().caption, Text("Norvo"));
    }
  }
}

TEST_F(GeneralPageTest, LockAtStartWithoutAnUnlockPasswordAsksForOne) {
  // The cancelled round has to come first: the other one stores a password, after which the page
  // would have no reason to ask.
  for (bool given : {false, true}) {
    SCOPED_TRACE(given ? "password given" : "dialog cancelled");
    const std::size_t shown = Messages().size();
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          // The click shows the message and runs dialog 114 before it returns, so the next line
          // already sees the outcome: a cancelled dialog takes the tick back.
          Click(page, kLockAtStart);
          EXPECT_EQ(Checked(page, kLockAtStart), given);
        },
        ui::kIdOk, {[&](ui::Dialog& dialog) {
          EXPECT_EQ(dialog.templateId(), 114);
          if (given) {
            Type(dialog, 1066, L"secret1");
            Click(dialog, ui::kIdOk);
          } else {
            Click(dialog, ui::kIdCancel);
          }
        }});
    ASSERT_GE(Messages().size(), shown + 1);
    // Reads the first message of this round by its position, since others may follow it.
    EXPECT_EQ(Messages()[shown], Text("Notify_No_Unlock_Password"));
    EXPECT_EQ(User(UserKey::KSAutoLockRun), given ? L"1" : L"0");
    EXPECT_EQ(User(UserKey::KSUnlockPassword), given ? L"secret1" : L"");
  }
  // The password reached the lock service.
  EXPECT_EQ(lock().Lock(), 0);
  // Unlocking with the typed password proves that the service uses it, which the stored setting
  // alone would not show.
  EXPECT_EQ(lock().Unlock(L"secret1"), 0);
}

TEST_F(GeneralPageTest, OkWithLockAtStartButNoPasswordOpensTheDialogInsteadOfApplying) {
  WithPage(
      [&](ui::PropertySheet& sheet, ui::Dialog& page) {
        // Ticked without the box's own handler: only the page's check stands.
        page.GetItem<ui::CheckBox>(kLockAtStart).SetCheck(1);
        Click(sheet, ui::kIdOk);
        // The page refuses the OK, so nothing is applied and the sheet stays open behind the
        // message.
        EXPECT_FALSE(sheet.IsEnded());
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), Text("Notify_No_Unlock_Password"));
        EXPECT_EQ(runtime->messages().back().caption, Text("Notify"));
        // The page posts the opening of the dialog instead of running it within the OK, so the
        // posted events must be processed before the runs are read.
        qlm_test::ProcessPostedEvents();
        // The 0 is the run of the sheet itself and 114 that of the password dialog opened over it.
        EXPECT_THAT(runtime->modalRuns(), ElementsAre(0, 114));
      },
      ui::kIdCancel, {[](ui::Dialog& dialog) { Click(dialog, ui::kIdCancel); }});
  EXPECT_EQ(User(UserKey::KSAutoLockRun), L"0");
  EXPECT_EQ(User(UserKey::KSUnlockPassword), L"");
}

TEST_F(GeneralPageTest, LockAtStartShowsOnlyWithAnUnlockPassword) {
  // The stored flag stays 1 in both rounds, so only the password decides the tick. Both rounds end
  // with Cancel; saving the first one could store the cleared box and spoil the second.
  SetUser(UserKey::KSAutoLockRun, L"1");
  for (const wchar_t* password : {L"", L"secret1"}) {
    SetUser(UserKey::KSUnlockPassword, password);
    WithPage([&](ui::PropertySheet&,
                 ui::Dialog& page) { EXPECT_EQ(Checked(page, kLockAtStart), *password != L'\0'); },
             ui::kIdCancel);
  }
}

TEST_F(GeneralPageTest, StartingWithTheSystemIsCarriedOutByTheStore) {
  // Outside mode 3 the system's state counts, so this stored flag is
  // written back as the page shows it.
  SetApp(AppKey::KSServiceRun, L"1");
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_FALSE(Checked(page, kStartWithSystem));
    EXPECT_FALSE(Checked(page, kRunAsService));
    SetChecked(page, kStartWithSystem, true);
    // Last in the script, just before the closing OK, so that the list below holds only what the
    // save sends.
    ForgetEvents();
  });
  std::vector<std::wstring> startup;
  for (const std::wstring& key : ChangedKeys()) {
    // The receive folder is empty in this test, so the same OK also stores the default one. That
    // event has nothing to do with starting up and is left out.
    if (key.find(L"KSFileSavePath") == std::wstring::npos) startup.push_back(key);
  }
  // The order counts: both flags come before the combined mode, which is then announced a second
  // time under 710. KSServiceRun is listed because its stored 1 goes back to 0.
  EXPECT_THAT(startup, ElementsAre(L"701 KSAutoStart", L"701 KSServiceRun", L"701 KSAppStartUpMode",
                                   L"710 KSAppStartUpMode"));
  // The first digit follows the start-with-system box: 10 when it is ticked, 00 after it is
  // cleared below.
  EXPECT_EQ(App(AppKey::KSAppStartUpMode), L"10");
  EXPECT_TRUE(fs::exists(env.autostartDir() / "norvo.desktop"));
  // Read back from the system.
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kStartWithSystem));
    SetChecked(page, kStartWithSystem, false);
  });
  EXPECT_EQ(App(AppKey::KSAppStartUpMode), L"00");
  EXPECT_FALSE(fs::exists(env.autostartDir() / "norvo.desktop"));
}

// The system and the host take the start-up choice and the nickname only
// after the Apply's save and its events: the page keeps showing what was
// written instead of what they still said.
TEST_F(GeneralPageTest, ApplyKeepsShowingTheStartupChoiceAndTheNicknameWritten) {
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    SetChecked(page, kStartWithSystem, true);
    Type(page, kNickname, L"Alice");
    Click(sheet, ui::kIdApply);
    // Checked while the sheet is still open, right after Apply: a page that reloaded from the
    // system at this moment would show the box clear again.
    EXPECT_TRUE(Checked(page, kStartWithSystem));
    EXPECT_EQ(page.GetItem(kNickname).GetText(), L"Alice");
    EXPECT_FALSE(sheet.IsApplyEnabled()) << "nothing left to apply";
  });
  EXPECT_TRUE(fs::exists(env.autostartDir() / "norvo.desktop"));
  EXPECT_EQ(User(UserKey::KSNickBuffer), L"Alice");
}

// The page shows the system; the stored flags may lag behind it (an entry
// removed or made outside while the client runs). The choice is carried out
// even though the store already holds the same values.
TEST_F(GeneralPageTest, AStartWithSystemChoiceThatDiffersFromTheSystemIsCarriedOut) {
  const fs::path entry = env.autostartDir() / "norvo.desktop";
  // In both cases the choice equals the stored flag and differs from the system. In the first, 10
  // is stored and the entry is gone; ticking asks for 10 again, so a save that skips unchanged
  // values would not bring the entry back.
  const struct {
    const char* name;
    bool stored;  // what the store holds and carried out once
    bool tick;    // the user's choice after the entry changed outside
  } cases[] = {{"removed outside, ticked again", true, true},
               {"made outside, unticked", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetApp(AppKey::KSAutoStart, c.stored ? L"1" : L"0");
    SetApp(AppKey::KSAppStartUpMode, c.stored ? L"10" : L"00");
    // Setting the flags must itself have made or removed the entry; otherwise the change from
    // outside that follows would change nothing.
    ASSERT_EQ(fs::exists(entry), c.stored);
    if (c.stored) {
      fs::remove(entry);
    } else {
      qlm_test::WriteFileText(entry, "[Desktop Entry]\n");
    }
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      // The page has to show the opposite of the choice, or SetChecked would have nothing to do.
      EXPECT_EQ(Checked(page, kStartWithSystem), !c.tick) << "the system's state";
      SetChecked(page, kStartWithSystem, c.tick);
    });
    EXPECT_EQ(fs::exists(entry), c.tick);
    EXPECT_EQ(App(AppKey::KSAppStartUpMode), c.tick ? L"10" : L"00");
  }
}

TEST_F(GeneralPageTest, AServiceThatCouldNotBeInstalledSaysSoAndTickingAgainRetries) {
  // A service folder below a plain file cannot be made, even by root.
  qlm_test::WriteFileText(env.root() / "not-a-folder", "x");
  env.SetVariable("QLM_SERVICE_DIR", (env.root() / "not-a-folder" / "units").string() + "/");
  // The second round shows that a failed installation is not remembered as done: the box comes up
  // clear again, and ticking it brings the message once more.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::size_t shown = Messages().size();
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_FALSE(Checked(page, kRunAsService)) << "not installed";
      SetChecked(page, kRunAsService, true);
    });
    // Exactly one message for each attempt, so the failure is neither swallowed nor reported
    // twice.
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), Text("Setting_Error_Install_Service"));
  }
}

TEST_F(GeneralPageTest, TabRunsThroughThePageFirstThenTheSheetsButtons) {
  WithPage(
      [](ui::PropertySheet& sheet, ui::Dialog&) {
        std::vector<std::string> stops;
        // Eleven presses make one full round: eight controls of the page, two buttons of the sheet
        // and the tab bar. The nickname, 1033, comes before the button 1032, so the order does not
        // follow the ids.
        for (int i = 0; i < 11; ++i) {
          qlm_test::PressKey(sheet, Qt::Key_Tab);
          // Asks the sheet for its own focus widget, which Qt keeps even when the window is not
          // the active one.
          QWidget* focus = sheet.widget()->focusWidget();
          stops.push_back(focus != nullptr ? focus->objectName().toStdString() : "");
        }
        // Apply is disabled until something changes: no stop.
        EXPECT_THAT(stops,
                    ElementsAre("id_1028", "id_1068", "id_30019", "id_1030", "id_1031", "id_1033",
                                "id_1032", "id_1034", "id_1", "id_2", "qt_tabwidget_tabbar"));
      },
      ui::kIdCancel);
}

TEST_F(GeneralPageTest, OnlyMode3ReadsTheStartupFlagsFromTheStore) {
  const struct {
    const char* mode;
    bool shown;
  } cases[] = {{"0", false}, {"3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    // Both rounds store the same two flags, so the mode is the only difference. In mode 0 the
    // boxes stay clear because the system has neither an entry nor a service.
    WriteProductConfig(std::string("QLMMode=") + c.mode + "\n");
    SetApp(AppKey::KSAutoStart, L"1");
    SetApp(AppKey::KSServiceRun, L"1");
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          EXPECT_EQ(Checked(page, kStartWithSystem), c.shown);
          EXPECT_EQ(Checked(page, kRunAsService), c.shown);
        },
        ui::kIdCancel);
  }
}

TEST_F(GeneralPageTest, AnEmptyReceiveFolderIsStoredAsTheDefaultOne) {
  ASSERT_EQ(User(UserKey::KSFileSavePath), L"");
  // The empty script leaves OK as the only action, so the folder is stored without any edit by the
  // user.
  WithPage([](ui::PropertySheet&, ui::Dialog&) {});
  const std::wstring expected = (env.root() / "downloads" / "Norvo").wstring() + L"/";
  EXPECT_EQ(User(UserKey::KSFileSavePath), expected);

  SetUser(UserKey::KSFileSavePath, L"/srv/received/");
  WithPage([](ui::PropertySheet&, ui::Dialog&) {});
  EXPECT_EQ(User(UserKey::KSFileSavePath), L"/srv/received/");
}

// The box is ticked only when both flags are set. Clearing it drops autoLogin and leaves
// keepLogin, so true and true become false and true; ticking it sets both, whichever was absent.
// Without a record none is made.
TEST_F(GeneralPageTest, LogInByDefaultFollowsTheLoginRecord) {
  struct Flags {
    bool autoLogin;
    bool keepLogin;
  };
  const struct {
    const char* name;
    std::optional<Flags> before;
    bool shown;
    std::optional<Flags> after;  // after toggling the box and OK
  } cases[] = {
      {"both set", Flags{true, true}, true, Flags{false, true}},
      {"only kept", Flags{false, true}, false, Flags{true, true}},
      {"only automatic", Flags{true, false}, false, Flags{true, true}},
      {"no record", std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the record of the round before, which the last case depends on; nothing happens if
    // there is no such file.
    fs::remove(env.dataDir() / "LoginUsers.xml");
    if (c.before) WriteRecord(c.before->autoLogin, c.before->keepLogin);
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(Checked(page, kDefaultLogin), c.shown);
      Click(page, kDefaultLogin);
    });
    // The setting takes the toggled state even when there is no record to change.
    EXPECT_EQ(App(AppKey::KSDefaultLogin), c.shown ? L"0" : L"1");
    const auto record = ReadRecord();
    // Stops here if only one side has a value, because the lines below read `after` whenever a
    // record was found.
    ASSERT_EQ(record.has_value(), c.after.has_value());
    if (record) {
      EXPECT_EQ(record->autoLogin, c.after->autoLogin);
      EXPECT_EQ(record->keepLogin, c.after->keepLogin);
    }
  }
}

TEST_F(GeneralPageTest, TheAccountLinkShowsOnlyWhereItApplies) {
  // A Standalone line hides the link only with the value 1; 0 and yes both leave it visible. Those
  // rows name no mode, and the link still shows.
  const struct {
    const char* configuration;
    bool shown;
  } cases[] = {
      {"QLMMode=0\n", true},    {"QLMMode=1\n", false},     {"QLMMode=2\n", false},
      {"QLMMode=21\n", false},  {"QLMMode=3\n", true},      {"Standalone=1\n", false},
      {"Standalone=0\n", true}, {"Standalone=yes\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration);
    WriteProductConfig(c.configuration);
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          EXPECT_EQ(page.GetItem(kAccountLink).IsVisible(), c.shown);
          if (std::string(c.configuration) == "Standalone=1\n") {
            EXPECT_FALSE(page.GetItem(kAccountLink).IsEnabled());
          }
        },
        ui::kIdCancel);
  }
}

TEST_F(GeneralPageTest, TheAccountLinkOpensTheAccountAddress) {
  // A stand-in opener on PATH records the address it was given.
  const fs::path opener = env.root() / "bin" / "xdg-open";
  const fs::path opened = env.root() / "opened.txt";
  // The script writes to a .part file and then renames it, so opened.txt appears only with its
  // full content. It prints no newline, which would break the exact comparison at the end.
  qlm_test::WriteFileText(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.string() +
                                      ".part\" && mv \"" + opened.string() + ".part\" \"" +
                                      opened.string() + "\"\n");
  ::chmod(opener.c_str(), 0755);
  // The test's own folder comes first so that its opener is found before an installed one; the
  // system folders stay because the script needs mv.
  env.SetVariable("PATH", (env.root() / "bin").string() + ":/usr/bin:/bin");

  WithPage([](ui::PropertySheet&, ui::Dialog& page) { EXPECT_TRUE(Click(page, kAccountLink)); },
           ui::kIdCancel);
  // The opener is a separate process that may finish after the click returns. The wait ends as
  // soon as the file exists, and after about ten seconds at most (500 rounds of 20 ms).
  for (int round = 0; round < 500 && !fs::exists(opened); ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(qlm_test::ReadFileText(opened),
            CStrConv::unicode_2_utf8(QLMFunction::GetDefineLink("Link_Account_Setting")));
}

TEST_F(GeneralPageTest, TheLockAndReplyButtonTakesTheDialogsValues) {
  WithPage(
      [](ui::PropertySheet& sheet, ui::Dialog& page) {
        EXPECT_FALSE(sheet.IsApplyEnabled());
        Click(page, kLockReply);
        // Taking over the dialog's values counts as a change of the page, although the dialog has
        // already stored them.
        EXPECT_TRUE(sheet.IsApplyEnabled());
      },
      ui::kIdCancel, {[](ui::Dialog& dialog) {
        Type(dialog, 1066, L"secret12");
        // This 1068 is a box of the dialog, not the run-as-service box of the page.
        qlm_test::SetChecked(dialog, 1068, true);
        Type(dialog, 1054, L"Back soon");
        Click(dialog, ui::kIdOk);
      }});
  // The dialog wrote its settings itself, even though the sheet was cancelled.
  EXPECT_EQ(User(UserKey::KSUnlockPassword), L"secret12");
  EXPECT_EQ(User(UserKey::KSAutoReply), L"1");
  EXPECT_EQ(User(UserKey::KSAutoReplyContent), L"Back soon");
}

class GeneralPageTextsTest : public GeneralPageTest,
                             public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(GeneralPageTextsTest, EveryTextIsTranslated) {
  SelectLanguage(GetParam());
  ASSERT_NE(Text("Tab_General"), L"Tab_General");
  WithPage(
      [](ui::PropertySheet& sheet, ui::Dialog& page) {
        EXPECT_EQ(sheet.GetWindowText(), Text("Sheet_Caption_Settings"));
        EXPECT_EQ(sheet.GetTabTitle(0), Text("Tab_General"));
        EXPECT_EQ(sheet.GetItem(ui::kIdOk).GetText(), Text("Btn_OK"));
        EXPECT_EQ(sheet.GetItem(ui::kIdCancel).GetText(), Text("Btn_Cancel"));
        EXPECT_EQ(sheet.GetItem(ui::kIdApply).GetText(), Text("Btn_Apply"));
        EXPECT_THAT(UntranslatedTexts(page), IsEmpty());
        EXPECT_EQ(page.GetItem(kStartWithSystem).GetText(), Text("General_Start_With_System"));
        EXPECT_EQ(page.GetItem(kAccountLink).GetText(), Text("General_Account_Link"));
        // Still a link after translation.
        auto* link = qobject_cast<QLabel*>(page.FindWidget(kAccountLink));
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->text().startsWith(QStringLiteral("<a ")));
        // Announced as a link, by the words shown.
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(link);
        ASSERT_NE(announced, nullptr);
        EXPECT_EQ(announced->role(), QAccessible::Link);
        EXPECT_EQ(announced->text(QAccessible::Name).toStdWString(), Text("General_Account_Link"));
        // The nickname is the user's, never translated.
        EXPECT_EQ(page.GetItem(kNickname).GetText(), L"Tester");
      },
      ui::kIdCancel);
}

INSTANTIATE_TEST_SUITE_P(Languages, GeneralPageTextsTest, ::testing::Values(L"en", L"zh_CN"),
                         [](const auto& info) {
                           // Compares the text, since two wide string pointers would compare by
                           // address. Any value other than en is called Chinese, so a third
                           // language needs its own name here: GoogleTest requires unique names
                           // within a suite.
                           return std::wstring(info.param) == L"en" ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace window_test
