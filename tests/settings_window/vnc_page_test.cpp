// The Remote control page in the sheet: options the product configuration
// fixes (shown, disabled, never written), the advanced boxes, the branches
// of a system without the secure-attention facility, and event 705 after
// every Apply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::SetChecked;

constexpr int kRemoteControlPage = 154;
constexpr int kRemoveWallpaper = 1092;
constexpr int kRemoveAero = 1093;
constexpr int kRemoveDragMode = 1094;
constexpr int kTurboMode = 1078;
constexpr int kNoAlphaCapture = 1073;
constexpr int kPollFullScreen = 1068;
constexpr int kPollForeground = 1069;
constexpr int kPollOnEventOnly = 1072;
constexpr int kSoftwareSecureAttention = 1110;
constexpr int kBlankLocalMonitor = 1111;

bool Checked(ui::Dialog& page, int id) { return page.GetItem<ui::CheckBox>(id).IsChecked(); }

class VNCPageTest : public WindowTest {
 protected:
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script) {
    WithSheetPage(kRemoteControlPage, std::move(script));
  }
};

TEST_F(VNCPageTest, UnfixedOptionsAreShownAndStored) {
  // Each stored value must show in its own box: 1 ticks the foreground box and 0 clears the Aero
  // box. The wallpaper setting is left unwritten, so its box shows the default.
  SetUser(UserKey::KSVNCPOLLFOREGROUND, L"1");
  SetUser(UserKey::KSVNCREMOVEAERO, L"0");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kRemoveWallpaper)) << "the catalogue default";
    EXPECT_FALSE(Checked(page, kRemoveAero));
    EXPECT_TRUE(Checked(page, kPollForeground));
    for (int id : {kRemoveWallpaper, kRemoveAero, kPollFullScreen, kPollOnEventOnly,
                   kNoAlphaCapture, kBlankLocalMonitor})
      EXPECT_TRUE(page.GetItem(id).IsEnabled()) << id;
    // The changes go both ways, three boxes ticked and two cleared, so storing one constant for
    // all of them would fail below. A failed ASSERT leaves only this lambda; the checks after
    // WithPage still run.
    ASSERT_TRUE(SetChecked(page, kPollFullScreen, true));
    ASSERT_TRUE(SetChecked(page, kPollForeground, false));
    ASSERT_TRUE(SetChecked(page, kRemoveWallpaper, false));
    ASSERT_TRUE(SetChecked(page, kNoAlphaCapture, true));
    ASSERT_TRUE(SetChecked(page, kBlankLocalMonitor, true));
  });
  // Read after the sheet has closed, when the ticks have been written back as "1" and "0".
  EXPECT_EQ(User(UserKey::KSVNCPOLLFULLSCREEN), L"1");
  EXPECT_EQ(User(UserKey::KSVNCPOLLFOREGROUND), L"0");
  EXPECT_EQ(User(UserKey::KSVNCREMOVEWALLPAPER), L"0");
  EXPECT_EQ(User(UserKey::KSVNC_MON_NO_ALPHA_CAPTURE), L"1");
  EXPECT_EQ(User(UserKey::KSVNCENABLELOCALBLANKMONITOR), L"1");
}

TEST_F(VNCPageTest, AConfiguredOptionShowsItsValueDisabledAndIsNeverStored) {
  // In each row the stored value is the opposite of the configured one. With ADVRCCfg_FS=0 and "1"
  // stored, the box must be clear and the setting must still read "1" afterwards; an Apply that
  // wrote the shown state would leave "0".
  const struct {
    const char* config;
    int box;
    int settingId;
    const wchar_t* stored;
    bool shownTicked;
  } cases[] = {
      {"ADVRCCfg_FS=0", kPollFullScreen, UserKey::KSVNCPOLLFULLSCREEN, L"1", false},
      {"ADVRCCfg_RW=1", kRemoveWallpaper, UserKey::KSVNCREMOVEWALLPAPER, L"0", true},
      {"ADVRCCfg_RA=0", kRemoveAero, UserKey::KSVNCREMOVEAERO, L"1", false},
      {"ADVRCCfg_DM=1\nADVRCCfg=1", kRemoveDragMode, UserKey::KSVNCREMOVEDRAGMODE, L"0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // Rewritten before each opening, so the page must take the configuration as it is now and not
    // as it was at module startup.
    WriteProductConfig(std::string(c.config) + "\n");
    SetUser(c.settingId, c.stored);
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(Checked(page, c.box), c.shownTicked);
      EXPECT_FALSE(page.GetItem(c.box).IsEnabled()) << "disabled to the end of opening";
      // SetChecked reports false because a disabled box takes no click, so the tick cannot be
      // changed from the page either.
      EXPECT_FALSE(SetChecked(page, c.box, !c.shownTicked));
    });
    EXPECT_EQ(User(c.settingId), c.stored) << "Apply left the setting alone";
  }
}

TEST_F(VNCPageTest, TheAdvancedBoxesAreShownOnlyWhenTheConfigurationAsks) {
  const struct {
    const char* config;
    bool shown;
  } cases[] = {
      {"", false}, {"ADVRCCfg=0\n", false}, {"ADVRCCfg=\n", false}, {"ADVRCCfg=1\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    WriteProductConfig(c.config);
    // One setting is on and the other off, so a page that left hidden boxes unread could not match
    // both.
    SetUser(UserKey::KSVNCTURBOMODE, L"1");
    SetUser(UserKey::KSVNCREMOVEDRAGMODE, L"0");
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(page.GetItem(kTurboMode).IsVisible(), c.shown);
      EXPECT_EQ(page.GetItem(kRemoveDragMode).IsVisible(), c.shown);
      EXPECT_TRUE(Checked(page, kTurboMode)) << "read even when hidden";
      EXPECT_FALSE(Checked(page, kRemoveDragMode));
    });
    // Closing the sheet must give back the values loaded, also for boxes the user never saw;
    // otherwise opening the page would silently change settings.
    EXPECT_EQ(User(UserKey::KSVNCTURBOMODE), L"1");
    EXPECT_EQ(User(UserKey::KSVNCREMOVEDRAGMODE), L"0");
  }
}

TEST_F(VNCPageTest, WithoutTheSecureAttentionFacilityTheSequenceStaysOnAndIsStored) {
  // The stored 0 is the opposite of what the box must show. The monitor option is set to 1 as a
  // contrast: it keeps its stored value and stays enabled.
  SetUser(UserKey::KSVNCENABLESOFTWARECAD, L"0");
  SetUser(UserKey::KSVNCENABLELOCALBLANKMONITOR, L"1");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kSoftwareSecureAttention)) << "not the stored value";
    EXPECT_FALSE(page.GetItem(kSoftwareSecureAttention).IsEnabled());
    EXPECT_TRUE(Checked(page, kBlankLocalMonitor));
    EXPECT_TRUE(page.GetItem(kBlankLocalMonitor).IsEnabled());
  });
  // Unlike an option fixed by the product configuration, this disabled box is written back: the
  // stored 0 has become 1.
  EXPECT_EQ(User(UserKey::KSVNCENABLESOFTWARECAD), L"1");
  EXPECT_EQ(User(UserKey::KSVNCENABLELOCALBLANKMONITOR), L"1");
}

TEST_F(VNCPageTest, EveryApplyRaises705AlsoWithoutAChange) {
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog&) {
    // Nothing was changed, so the Apply button is disabled; calling Apply directly must still
    // succeed and raise the event once.
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_TRUE(sheet.Apply());
    EXPECT_EQ(Events(qlm::kEventRemoteControlApplied).size(), 1u);
  });
  // An ASSERT, because back() below must not be called on an empty vector. The second event comes
  // from closing the sheet with OK.
  ASSERT_EQ(Events(qlm::kEventRemoteControlApplied).size(), 2u) << "Apply, then OK";
  const qlm_test::RecordedEvent event = Events(qlm::kEventRemoteControlApplied).back();
  EXPECT_EQ(event.first, 0);
  EXPECT_EQ(event.second, 0);
  EXPECT_EQ(event.flag, 1);
}

TEST_F(VNCPageTest, ManagedScreenOptionsStayDisabled) {
  // Only the Aero setting is managed; the wallpaper box stays enabled, so management locks single
  // options and not the whole page.
  Manage(L"KSVNCREMOVEAERO");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_FALSE(page.GetItem(kRemoveAero).IsEnabled());
    EXPECT_TRUE(page.GetItem(kRemoveWallpaper).IsEnabled());
  });
}

}  // namespace
}  // namespace window_test
