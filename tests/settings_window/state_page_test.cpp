// The State page in the sheet (edition mode 3): the own short id, the visit
// password in force (the random one in clear, a fixed one masked, the old
// text kept while visits are refused) and the presence state, redrawn on
// changed settings and on the sheet's refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/edit.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using ::testing::ElementsAre;

constexpr int kMyId = 1120;
constexpr int kVisitPassword = 30002;
constexpr int kState = 1085;

// Each test starts from the fixture's logged-in user, with visits allowed and type 0, the random
// password. Type 1 selects the fixed one.
class StatePageTest : public WindowTest {
 protected:
  StatePageTest() {
    WriteProductConfig("QLMMode=3\n");
    SetUser(UserKey::KSAllowVisit, L"1");
    SetUser(UserKey::KSAllowVisitType, L"0");
  }
  // Opens the sheet on its first page, which must be the State page.
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script) {
    // The script is queued first and runs inside ShowSettingsWnd below, so capturing `script` by
    // reference lasts as long as it is needed. A script that never ran is reported by the
    // fixture's destructor.
    runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
      EXPECT_EQ(sheet.GetTabTitle(0), Text("Tab_State"));
      script(sheet, PageOf(sheet, 0));
      // Cancel closes the sheet unless the script has already ended it, so these tests look at
      // what the page shows and not at what OK would store.
      if (!sheet.IsEnded()) Click(sheet, ui::kIdCancel);
    });
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 1);
  }
  // Static, so that scripts which capture nothing can call it too.
  static ui::Edit Password(ui::Dialog& page) { return page.GetItem<ui::Edit>(kVisitPassword); }
};

TEST_F(StatePageTest, TheRandomPasswordShowsInClearAndFollowsItsSetting) {
  WithPage([this](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_EQ(page.GetItem(kMyId).GetText(), L"501");
    EXPECT_TRUE(Password(page).IsEnabled());
    EXPECT_EQ(Password(page).GetText(), L"") << "none generated yet";
    EXPECT_EQ(Password(page).GetPasswordChar(), 0);
    // Written while the sheet is open: the field must go from empty to 829301 without being
    // reopened.
    SetUser(UserKey::KSVisitRandomPassword, L"829301");
    EXPECT_EQ(Password(page).GetText(), L"829301");
    EXPECT_EQ(Password(page).GetPasswordChar(), 0);
  });
}

TEST_F(StatePageTest, AFixedPasswordShowsMaskedNeverTheDigest) {
  SetUser(UserKey::KSAllowVisitType, L"1");
  // 32 characters are stored but six asterisks are expected, so neither the value nor its length
  // reaches the field.
  SetUser(UserKey::KSVisitPassword, L"0123456789ABCDEF0123456789ABCDEF");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_EQ(Password(page).GetText(), L"******");
    EXPECT_EQ(Password(page).GetPasswordChar(), L'*');
  });
}

TEST_F(StatePageTest, RefusedVisitsDisableTheFieldAndKeepItsText) {
  // Stored before opening, so that the field holds a text which the refusal could wrongly clear.
  SetUser(UserKey::KSVisitRandomPassword, L"829301");
  WithPage([this](ui::PropertySheet&, ui::Dialog& page) {
    SetUser(UserKey::KSAllowVisit, L"0");
    EXPECT_FALSE(Password(page).IsEnabled());
    EXPECT_EQ(Password(page).GetText(), L"829301");
    SetUser(UserKey::KSAllowVisit, L"1");
    EXPECT_TRUE(Password(page).IsEnabled());
  });
}

TEST_F(StatePageTest, TheStateTextFollowsThePresenceState) {
  WithPage([this](ui::PropertySheet&, ui::Dialog& page) {
    struct Case {
      int state;
      const char* text;
    };
    // The order matters: 4 comes after 1 and 3 after 2, so the text they keep is Away and DND. The
    // closing 0 shows that a kept text still gives way to a state with its own.
    const Case cases[] = {{0, "Setting_Dlg_State_Online"}, {1, "Setting_Dlg_State_Away"},
                          {4, "Setting_Dlg_State_Away"},   {2, "Setting_Dlg_State_DND"},
                          {3, "Setting_Dlg_State_DND"},    {0, "Setting_Dlg_State_Online"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << c.state);
      // Assigning the state sends nothing by itself; the event after it makes the page redraw.
      data.state = c.state;
      core.Send(qlm::kEventPagesRefresh);
      EXPECT_EQ(page.GetItem(kState).GetText(), Text(c.text)) << "3 to 5 keep the text";
    }
  });
}

TEST_F(StatePageTest, ALogoutShowsOfflineAndKeepsTheLoggedOutPages) {
  SetUser(UserKey::KSVisitRandomPassword, L"829301");
  WithPage([this](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_EQ(page.GetItem(kState).GetText(), Text("Setting_Dlg_State_Online"));
    EXPECT_NE(page.GetItem(kMyId).GetText(), L"");
    LogOut();
    core.Send(qlm::kEventPagesRefreshLate);
    // State and Proxy.
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(page.GetItem(kState).GetText(), Text("Setting_Dlg_State_Offline"));
    EXPECT_EQ(page.GetItem(kMyId).GetText(), L"") << "the host still names the last user";
    EXPECT_FALSE(Password(page).IsEnabled()) << "no user: no visits";
  });
}

TEST_F(StatePageTest, LoggedOutTheSheetOpensWithTheStatePageFirst) {
  LogOut();
  WithPage([](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetTabTitle(1), Text("Tab_Proxy"));
    EXPECT_EQ(page.GetItem(kState).GetText(), Text("Setting_Dlg_State_Offline"));
    EXPECT_EQ(page.GetItem(kMyId).GetText(), L"") << "nobody's id";
  });
}

}  // namespace
}  // namespace window_test
