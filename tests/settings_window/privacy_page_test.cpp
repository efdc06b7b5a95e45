// The Privacy page in the sheet: the seven switches read and written only
// when changed, the log switch and the host's log service on every Apply,
// and the friend-state switch outside edition mode 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SetChecked;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// This is a page's template id, used to find the page in the sheet. The constants below it are
// control ids on that page.
constexpr int kPrivacyPage = 144;
constexpr int kNoRemoteControlNotice = 1068;
constexpr int kNoRemoteFileNotice = 1069;
constexpr int kNoFriendSubscriptionNotice = 1070;
constexpr int kNoSystemInfoNotice = 1072;
constexpr int kNoFriendStateNotice = 1073;
constexpr int kClearHistory = 1049;
constexpr int kHideTrayIcon = 1078;
constexpr int kWriteLog = 1111;

bool Checked(ui::Dialog& page, int id) { return page.GetItem<ui::CheckBox>(id).IsChecked(); }

class PrivacyPageTest : public WindowTest {
 protected:
  // The fake is registered before a test can open the sheet, and through its interface type. The
  // member `log` is already constructed when this body runs.
  PrivacyPageTest() { core.Provide(qlm::kServiceLog, static_cast<qlm::ILogService*>(&log)); }

  // The scripts in these tests press no closing button, yet the values are expected to be stored
  // afterwards: WithSheetPage ends the sheet in a way that applies the page.
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script) {
    WithSheetPage(kPrivacyPage, std::move(script));
  }

  qlm_test::FakeLogService log;
};

TEST_F(PrivacyPageTest, ShowsTheStoredSwitchesAndWritesOnlyTheChangedOnes) {
  SetUser(UserKey::KSDisnotifyRemoteCtrl, L"1");
  SetUser(UserKey::KSDisnotifySysInfo, L"1");
  SetUser(UserKey::KSDisnotifyFriendState, L"0");
  SetUser(UserKey::KSExitClearHistory, L"1");
  // The setup above changes settings itself. Without this, those changes would be listed by
  // ChangedKeys() along with the page's own.
  ForgetEvents();
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kNoRemoteControlNotice));
    EXPECT_FALSE(Checked(page, kNoRemoteFileNotice));
    EXPECT_FALSE(Checked(page, kNoFriendSubscriptionNotice));
    EXPECT_TRUE(Checked(page, kNoSystemInfoNotice));
    EXPECT_FALSE(Checked(page, kNoFriendStateNotice));
    EXPECT_TRUE(Checked(page, kClearHistory));
    EXPECT_FALSE(Checked(page, kHideTrayIcon));
    // Filling the switches from the stored values must not count as an edit.
    EXPECT_FALSE(sheet.IsApplyEnabled());
    ASSERT_TRUE(SetChecked(page, kNoRemoteFileNotice, true));
    ASSERT_TRUE(SetChecked(page, kHideTrayIcon, true));
    ASSERT_TRUE(SetChecked(page, kClearHistory, false));
    // Ticked and cleared again: back to what was read, nothing to write.
    ASSERT_TRUE(SetChecked(page, kNoSystemInfoNotice, false));
    ASSERT_TRUE(SetChecked(page, kNoSystemInfoNotice, true));
    EXPECT_TRUE(sheet.IsApplyEnabled());
  });
  // The keys come in the order the page writes them, not the order of the clicks: the tray icon
  // was ticked before the history switch was cleared. User settings are reported as 702, the
  // application setting as 701.
  EXPECT_THAT(ChangedKeys(), ElementsAre(L"702 KSDisnotifyRemoteFile", L"702 KSExitClearHistory",
                                         L"701 KSHideTrayIcon"));
  EXPECT_EQ(User(UserKey::KSDisnotifyRemoteFile), L"1");
  EXPECT_EQ(User(UserKey::KSExitClearHistory), L"0");
  EXPECT_EQ(App(AppKey::KSHideTrayIcon), L"1");

  // A second Apply of the same page writes none of them again.
  ForgetEvents();
  WithPage([](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kHideTrayIcon));
    // Apply() runs with nothing edited and the sheet then closes, so neither step may write a key.
    EXPECT_TRUE(sheet.Apply());
  });
  EXPECT_THAT(ChangedKeys(), IsEmpty());
}

// What another part of the client changes while the page is open stays:
// an OK that did not touch those switches writes nothing over them.
TEST_F(PrivacyPageTest, AValueChangedElsewhereWhileThePageIsOpenSurvivesAnOkThatDidNotTouchIt) {
  SetUser(UserKey::KSDisnotifyRemoteCtrl, L"0");
  SetApp(AppKey::KSHideTrayIcon, L"0");
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    SetUser(UserKey::KSDisnotifyRemoteCtrl, L"1");
    SetApp(AppKey::KSHideTrayIcon, L"1");
    ForgetEvents();
    ASSERT_TRUE(SetChecked(page, kClearHistory, true));
  });
  EXPECT_EQ(User(UserKey::KSDisnotifyRemoteCtrl), L"1");
  EXPECT_EQ(App(AppKey::KSHideTrayIcon), L"1");
  EXPECT_THAT(ChangedKeys(), ElementsAre(L"702 KSExitClearHistory"));
}

TEST_F(PrivacyPageTest, TheLogSwitchShowsLevel10OrMoreAndEveryApplyStores10Or0) {
  const struct {
    const wchar_t* stored;
    bool shownTicked;
    bool tick;
    const wchar_t* written;
  } cases[] = {
      {L"25", true, true, L"10"}, {L"9", false, false, L"0"}, {L"10", true, true, L"10"},
      {L"0", false, false, L"0"}, {L"0", false, true, L"10"}, {L"25", true, false, L"0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", ticked " << c.tick);
    SetApp(AppKey::KSAppLogLevel, c.stored);
    // The fake keeps its levels for the whole test, and the check below expects exactly one for
    // each row.
    log.levels.clear();
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(Checked(page, kWriteLog), c.shownTicked);
      ASSERT_TRUE(SetChecked(page, kWriteLog, c.tick));
    });
    EXPECT_EQ(App(AppKey::KSAppLogLevel), c.written);
    EXPECT_THAT(log.levels, ElementsAre(200)) << "the log service takes the level again";
  }
}

TEST_F(PrivacyPageTest, TheFriendStateSwitchIsOnlyOfferedInMode0) {
  for (const char* mode : {"0", "1", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    // The mode is written before the sheet opens, because the page decides while opening whether
    // to offer the switch.
    WriteProductConfig(std::string("QLMMode=") + mode + "\n");
    SetUser(UserKey::KSDisnotifyFriendState, L"0");
    ForgetEvents();
    const bool offered = std::string(mode) == "0";
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(page.GetItem(kNoFriendStateNotice).IsVisible(), offered);
      EXPECT_FALSE(Checked(page, kNoFriendStateNotice)) << "the stored value is read";
      ASSERT_TRUE(SetChecked(page, kNoRemoteControlNotice, true));
    });
    EXPECT_THAT(ChangedKeys(), ElementsAre(L"702 KSDisnotifyRemoteCtrl"));
    // The switch keeps its stored value in each mode, including those where it is hidden.
    EXPECT_EQ(User(UserKey::KSDisnotifyFriendState), L"0");
    // Puts the switch back for the next mode. If it stayed at 1, ticking it again would be no
    // change and the expected key would be missing.
    SetUser(UserKey::KSDisnotifyRemoteCtrl, L"0");
  }
}

TEST_F(PrivacyPageTest, ManagedNoticeSwitchesStayDisabled) {
  // Only the control bound to the managed setting is affected; the two others checked here remain
  // usable.
  Manage(L"KSDisnotifyRemoteFile");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_FALSE(page.GetItem(kNoRemoteFileNotice).IsEnabled());
    EXPECT_TRUE(page.GetItem(kNoRemoteControlNotice).IsEnabled());
    EXPECT_TRUE(page.GetItem(kHideTrayIcon).IsEnabled());
  });
}

}  // namespace
}  // namespace window_test
