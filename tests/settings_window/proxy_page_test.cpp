// The Proxy page (template 141) in the real sheet over the real template:
// what it enables, what it refuses, what it stores, KSForceTCPTrans only for
// a logged-in user, and its Test button against real proxies.
#include "settings_window/proxy_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "nvcommon/setting_catalogue.h"
#include "proxy/loopback_peers.h"
#include "proxy/proxy_peers.h"
#include "proxy/saved_proxy_credentials.h"
#include "settings/cqlm_setting.h"
#include "support/wipe_recorder.h"
#include "ui/combo_box.h"
#include "ui/property_sheet.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SelectComboItem;
using qlm_test::SetChecked;
using qlm_test::Type;
using P = CSettingProxyDlg;

// Drives the Proxy page of the settings sheet through its controls and checks the enabled state,
// the messages and the stored keys that follow. Each test hands a script to the fixture; opening
// the settings window runs it on the page and then ends the sheet with OK or Cancel, and checks
// after that read the store. Sheets opened within one test share that store, so the order of cases
// matters wherever one of them stores something. A second fixture adds a local listener as the
// target of the Test button and returns the message the button leads to.
constexpr int kIeIndex = 0;
// These are positions in the type list, not the numbers stored under KSProxyType: position 0 is
// stored as 4, while position 2 is stored as 2.
constexpr int kHttpIndex = 1;
constexpr int kSocksIndex = 2;

// The proxy settings are App keys and outlast a sheet, which lets a test open the page a second
// time and see what the first visit left behind.
class ProxyPageTest : public WindowTest {
 protected:
  // Opens the sheet on the Proxy page, runs `script`, and ends with `end`
  // unless the script ended the sheet.
  void WithPage(const std::function<void(ui::PropertySheet&, ui::Dialog&)>& script,
                int end = ui::kIdOk) {
    // The script has to be registered before ShowSettingsWnd, which runs it. A failing ASSERT in
    // here returns from this lambda only, so the code after WithPage still runs.
    runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
      // Proxy is the last page, so its index comes from the count. For a logged-out user the sheet
      // has one page and the index is 0.
      const int index = sheet.GetPageCount() - 1;
      ASSERT_TRUE(sheet.SetActivePage(index));
      script(sheet, PageOf(sheet, index));
      // A script may have ended the sheet with its own OK, so the closing click depends on the
      // sheet still being open.
      if (!sheet.IsEnded()) Click(sheet, end);
    });
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 1);
  }
  // Stored proxy settings, refreshed into the store's preset as the host's
  // next query would.
  void StoreProxy(const std::wstring& use, const std::wstring& type, const std::wstring& host,
                  const std::wstring& port, const std::wstring& needAuth = L"0") {
    SetApp(AppKey::KSProxyUseProxy, use);
    SetApp(AppKey::KSProxyType, type);
    SetApp(AppKey::KSProxyHost, host);
    SetApp(AppKey::KSProxyPort, port);
    SetApp(AppKey::KSProxyNeedAuth, needAuth);
  }
  // Types an HTTP proxy into the page.
  static void TypeProxy(ui::Dialog& page, int typeIndex, const std::wstring& host,
                        const std::wstring& port) {
    // The order follows what the page enables: the box enables the type list, and choosing HTTP or
    // SOCKS there enables host and port. With kIeIndex those two fields would stay disabled.
    SetChecked(page, P::kUseProxyId, true);
    SelectComboItem(page, P::kTypeId, typeIndex);
    Type(page, P::kHostId, host);
    Type(page, P::kPortId, port);
  }
  static bool Enabled(ui::Dialog& page, int id) { return page.GetItem(id).IsEnabled(); }
  static bool Visible(ui::Dialog& page, int id) { return page.GetItem(id).IsVisible(); }
  // Reads the settings file as plain text, so a search finds a secret under whatever key it was
  // written.
  std::string SettingsFile() const { return qlm_test::ReadFileText(env.dataDir() / "Setting.xml"); }
};

// Three inputs decide the six controls: the box enables the list, a type other than the system
// proxy enables host, port and need-authentication, and that last box enables user and password.
// The first half changes them one by one, the second opens the page on stored values.
TEST_F(ProxyPageTest, WhatIsEnabledFollowsUseProxyTheTypeAndNeedAuthentication) {
  // Controls in order: type list, host, port, need-authentication, user, password.
  const std::vector<int> ids = {P::kTypeId,     P::kHostId, P::kPortId,
                                P::kNeedAuthId, P::kUserId, P::kPasswordId};
  // The flags come back in the order of ids, so {true, false, false, false, false, false} means
  // that the type list alone is enabled.
  auto state = [&](ui::Dialog& page) {
    std::vector<bool> enabled;
    for (int id : ids) enabled.push_back(Enabled(page, id));
    return enabled;
  };
  using V = std::vector<bool>;
  WithPage(
      [&](ui::PropertySheet&, ui::Dialog& page) {
        EXPECT_EQ(state(page), V({false, false, false, false, false, false}));
        EXPECT_EQ(page.GetItem<ui::ComboBox>(P::kTypeId).GetCurSel(), kIeIndex);
        SetChecked(page, P::kUseProxyId, true);
        EXPECT_EQ(state(page), V({true, false, false, false, false, false}));
        SelectComboItem(page, P::kTypeId, kHttpIndex);
        EXPECT_EQ(state(page), V({true, true, true, true, false, false}));
        SetChecked(page, P::kNeedAuthId, true);
        EXPECT_EQ(state(page), V({true, true, true, true, true, true}));
        // Need-authentication is still ticked from the step before, yet user and password go grey
        // too: with the system proxy the type outweighs that tick.
        SelectComboItem(page, P::kTypeId, kIeIndex);
        EXPECT_EQ(state(page), V({true, false, false, false, false, false}));
        SelectComboItem(page, P::kTypeId, kSocksIndex);
        SetChecked(page, P::kUseProxyId, false);
        EXPECT_EQ(state(page), V({false, false, false, false, false, false}));
      },
      ui::kIdCancel);

  // With everything stored, the page has to open with all six controls enabled, without a click
  // having triggered the update.
  StoreProxy(L"1", L"2", L"socks.example", L"1080", L"1");
  WithPage(
      [&](ui::PropertySheet&, ui::Dialog& page) {
        EXPECT_EQ(state(page), V({true, true, true, true, true, true}));
        EXPECT_EQ(page.GetItem<ui::ComboBox>(P::kTypeId).GetCurSel(), kSocksIndex);
        EXPECT_EQ(page.GetItem(P::kHostId).GetText(), L"socks.example");
        EXPECT_EQ(page.GetItem(P::kPortId).GetText(), L"1080");
      },
      ui::kIdCancel);
}

// A refusal reads and looks the same whether Apply or Test led to it.
TEST_F(ProxyPageTest, ARefusalShowsTheSameFromApplyAndTest) {
  WithPage(
      [&](ui::PropertySheet& sheet, ui::Dialog& page) {
        // 70000 is above the highest port, 65535, so both buttons meet the same refusal. Apply
        // leaves the sheet open, which is why Test can follow on the same input.
        TypeProxy(page, kHttpIndex, L"h.example", L"70000");
        Click(sheet, ui::kIdApply);
        Click(page, P::kTestId);
        ASSERT_EQ(runtime->messages().size(), 2u);
        for (const ui::MessageRequest& shown : runtime->messages()) {
          EXPECT_EQ(shown.text, Text("Msg_Proxy_Port_Out_Of_Range"));
          EXPECT_EQ(shown.style, runtime->messages().front().style);
        }
      },
      ui::kIdCancel);
}

// Credentials asked for with no password: the page asks before it stores
// them; what it stored so it asks no more while nothing changes.
TEST_F(ProxyPageTest, NeedingCredentialsWithAnEmptyPasswordAsksFirst) {
  // No has to come before Yes: Yes stores the proxy, and after that the check for a stored 0 in
  // the No round could not hold.
  for (const int answer : {ui::kResultNo, ui::kResultYes}) {
    SCOPED_TRACE(answer == ui::kResultYes ? "yes" : "no");
    // The answer is set before the sheet opens, because the question comes up inside the click on
    // Apply.
    runtime->AnswerMessage(answer);
    WithPage(
        [&](ui::PropertySheet& sheet, ui::Dialog& page) {
          TypeProxy(page, kHttpIndex, L"h.example", L"3128");
          SetChecked(page, P::kNeedAuthId, true);
          Type(page, P::kUserId, L"alice");
          Click(sheet, ui::kIdApply);
          ASSERT_FALSE(runtime->messages().empty());
          EXPECT_EQ(runtime->messages().back().text, Text("Msg_Proxy_Empty_Password"));
          // The whole kButtonsYesNo pattern is compared after masking, so a style that shares just
          // some of its bits does not pass.
          EXPECT_EQ(runtime->messages().back().style & ui::kButtonsYesNo, ui::kButtonsYesNo);
          if (answer == ui::kResultNo) {
            EXPECT_TRUE(page.GetItem(P::kPasswordId).HasFocus()) << "where the password goes";
          }
        },
        ui::kIdCancel);
    // The sheet ended with Cancel in both rounds. What Apply stored after Yes stays all the same,
    // since Cancel drops only edits made after it.
    EXPECT_EQ(App(AppKey::KSProxyUseProxy), answer == ui::kResultYes ? L"1" : L"0");
  }
  // The Yes round left need-authentication with an empty password in the store. Opening the page
  // and pressing OK without an edit must add no message and must keep the setting.
  const std::size_t shown = Messages().size();
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog&) {
    Click(sheet, ui::kIdOk);
    EXPECT_TRUE(sheet.IsEnded());
  });
  EXPECT_EQ(Messages().size(), shown);
  EXPECT_EQ(App(AppKey::KSProxyNeedAuth), L"1");
}

// Each row is typed into a fresh sheet and applied. A refused row has to show exactly one message
// and store nothing; an accepted one has to show none and store what was typed.
TEST_F(ProxyPageTest, WhatIsRefusedAndWhy) {
  const std::wstring longHost(100, L'\u4e2d');  // 300 bytes of UTF-8
  struct Case {
    int typeIndex;
    std::wstring host;
    std::wstring port;
    bool needAuth;
    std::wstring user;
    const char* message;  // nullptr: stored
    // The default lets most rows leave the password out. It is typed only when needAuth is set,
    // and being non-empty it keeps the question about an empty password away.
    std::wstring password = L"s3cret";
  };
  // Rows that store come last, because each refused row expects KSProxyUseProxy to be 0 still. The
  // ports sit on both sides of the limits: 0 and 65536 are refused, 1 and 65535 are taken.
  const Case cases[] = {
      {kHttpIndex, L"", L"3128", false, L"", "Msg_Input_Valid_Proxy_Srv"},
      {kHttpIndex, L"h.example", L"", false, L"", "Msg_Input_Valid_Proxy_Srv"},
      // A port was typed: the message names the port's rule.
      {kHttpIndex, L"h.example", L"0", false, L"", "Msg_Proxy_Port_Out_Of_Range"},
      {kHttpIndex, L"h.example", L"abc", false, L"", "Msg_Proxy_Port_Out_Of_Range"},
      {kHttpIndex, L"h.example", L"-5", false, L"", "Msg_Proxy_Port_Out_Of_Range"},
      {kHttpIndex, L"h.example", L"65536", false, L"", "Msg_Proxy_Port_Out_Of_Range"},
      {kSocksIndex, L"h.example", L"1080", true, L"", "Msg_Input_Valid_Proxy_Auth_Info"},
      {kHttpIndex, longHost, L"3128", false, L"", "Msg_Proxy_Host_Too_Long"},
      // Credentials go into the requests' lines.
      {kHttpIndex, L"h.example", L"3128", true, L"bob\r\nX-Injected: 1",
       "Msg_Proxy_Auth_Control_Char"},
      {kHttpIndex, L"h.example", L"3128", true, L"alice", "Msg_Proxy_Auth_Control_Char",
       L"s3\ncret"},
      {kSocksIndex, L"h.example", L"1080", true, std::wstring(L"bob\0", 4),
       "Msg_Proxy_Auth_Control_Char"},
      {kHttpIndex, L"h.example", L"65535", true, L"alice", nullptr},
      {kSocksIndex, L"h.example", L"1", false, L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port.begin(), c.port.end()) + " " +
                 (c.message != nullptr ? c.message : "stored"));
    // Messages pile up over the rows, so each row compares with the count taken before its own
    // sheet opened.
    const std::size_t shown = Messages().size();
    WithPage(
        [&](ui::PropertySheet& sheet, ui::Dialog& page) {
          TypeProxy(page, c.typeIndex, c.host, c.port);
          SetChecked(page, P::kNeedAuthId, c.needAuth);
          if (c.needAuth) Type(page, P::kUserId, c.user);
          if (c.needAuth) Type(page, P::kPasswordId, c.password);
          // Apply does the storing or refusing. The Cancel that follows closes the sheet in either
          // case, also with refused input still in the fields.
          Click(sheet, ui::kIdApply);
          if (c.message == nullptr) {
            EXPECT_EQ(Messages().size(), shown);
          } else {
            ASSERT_EQ(Messages().size(), shown + 1);
            EXPECT_EQ(Messages().back(), Text(c.message));
            EXPECT_EQ(runtime->messages().back().caption, Text("Norvo"));
          }
        },
        ui::kIdCancel);
    if (c.message == nullptr) {
      EXPECT_EQ(App(AppKey::KSProxyHost), c.host);
      EXPECT_EQ(App(AppKey::KSProxyPort), c.port);
      EXPECT_EQ(App(AppKey::KSProxyNeedAuth), c.needAuth ? L"1" : L"0");
    } else {
      EXPECT_EQ(App(AppKey::KSProxyUseProxy), L"0");
    }
  }
}

// Both visits end with OK and no host typed. An HTTP or SOCKS proxy in use would be refused for
// that, so the lack of a message shows that the checks are skipped here.
TEST_F(ProxyPageTest, TheDesktopsProxyAndNoProxyAreStoredWithoutValidation) {
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    SetChecked(page, P::kUseProxyId, true);
    SelectComboItem(page, P::kTypeId, kHttpIndex);
    // The tick is made while the type is HTTP and is still there when the type changes. It must be
    // stored as 0, since the system proxy takes no credentials from this page.
    SetChecked(page, P::kNeedAuthId, true);
    SelectComboItem(page, P::kTypeId, kIeIndex);
  });
  EXPECT_THAT(Messages(), ::testing::IsEmpty());
  EXPECT_EQ(App(AppKey::KSProxyUseProxy), L"1");
  EXPECT_EQ(App(AppKey::KSProxyType), L"4");
  EXPECT_EQ(App(AppKey::KSProxyNeedAuth), L"0");

  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    // The type list is still enabled here because the first visit stored the proxy as in use. The
    // chosen SOCKS type is kept as 2 even though the proxy is then turned off.
    SelectComboItem(page, P::kTypeId, kSocksIndex);
    SetChecked(page, P::kNeedAuthId, true);
    SetChecked(page, P::kUseProxyId, false);
  });
  EXPECT_THAT(Messages(), ::testing::IsEmpty());
  EXPECT_EQ(App(AppKey::KSProxyUseProxy), L"0");
  EXPECT_EQ(App(AppKey::KSProxyType), L"2");
  EXPECT_EQ(App(AppKey::KSProxyNeedAuth), L"0");
}

// Unusable stored values are replaced on display: type 3 becomes the system proxy and port -5 an
// empty field. OK without an edit then writes the type back as 4.
TEST_F(ProxyPageTest, StoredValuesAreShownAsTheyRead) {
  // A type the page does not offer shows the system proxy and is stored as it.
  StoreProxy(L"1", L"3", L"h.example", L"-5");
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_EQ(page.GetItem<ui::ComboBox>(P::kTypeId).GetCurSel(), kIeIndex);
    EXPECT_EQ(page.GetItem(P::kPortId).GetText(), L"");
    EXPECT_FALSE(Enabled(page, P::kHostId));
  });
  EXPECT_EQ(App(AppKey::KSProxyType), L"4");
}

TEST_F(ProxyPageTest, ThePasswordIsStoredEnciphered) {
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    TypeProxy(page, kHttpIndex, L"h.example", L"3128");
    SetChecked(page, P::kNeedAuthId, true);
    Type(page, P::kUserId, L"alice");
    Type(page, P::kPasswordId, L"s3cret");
  });
  EXPECT_EQ(App(AppKey::KSProxyUsername), L"alice");
  EXPECT_NE(App(AppKey::KSProxyPasswd), L"s3cret");
  // Being different from the typed text is not enough: the stored value must also decipher to the
  // same password, or the proxy could not be used with it later.
  EXPECT_EQ(proxy::ReadSavedPassword(App(AppKey::KSProxyPasswd)), L"s3cret");
  EXPECT_EQ(SettingsFile().find("s3cret"), std::string::npos);
  WithPage([&](ui::PropertySheet&,
               ui::Dialog& page) { EXPECT_EQ(page.GetItem(P::kPasswordId).GetText(), L"s3cret"); },
           ui::kIdCancel);
}

// Stored (enciphered) or dropped with Cancel, the typed password is wiped.
TEST_F(ProxyPageTest, TheTypedPasswordIsWiped) {
  for (int end : {ui::kIdOk, ui::kIdCancel}) {
    SCOPED_TRACE(end);
    // The number of the closing button makes the text differ between the two rounds, so a wipe
    // from the OK round cannot count for the Cancel round.
    const std::wstring typed = L"Typed-" + std::to_wstring(end) + L"-page";
    qlm_test::ForgetWipedTexts();
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          TypeProxy(page, kHttpIndex, L"h.example", L"3128");
          SetChecked(page, P::kNeedAuthId, true);
          Type(page, P::kUserId, L"alice");
          Type(page, P::kPasswordId, typed);
        },
        end);
    EXPECT_TRUE(qlm_test::WasWiped(typed));
  }
}

// KSForceTCPTrans is a user key, so without a logged-in user there is nowhere to store it. The
// three transport controls are then hidden, and OK must store the proxy without touching that key.
TEST_F(ProxyPageTest, ForceTcpBelongsToTheLoggedInUser) {
  SetUser(UserKey::KSForceTCPTrans, L"1");
  WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
    for (int id : {P::kForceTcpId, P::kTransportTitleId, P::kTransportTipId})
      EXPECT_TRUE(Visible(page, id)) << id;
    EXPECT_TRUE(page.GetItem<ui::CheckBox>(P::kForceTcpId).IsChecked());
    SetChecked(page, P::kForceTcpId, false);
  });
  EXPECT_EQ(User(UserKey::KSForceTCPTrans), L"0");

  LogOut();
  // Forgets the change to KSForceTCPTrans made by the first visit, so that ChangedKeys below
  // covers the second one alone.
  ForgetEvents();
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_EQ(sheet.GetPageCount(), 1);
    for (int id : {P::kForceTcpId, P::kTransportTitleId, P::kTransportTipId})
      EXPECT_FALSE(Visible(page, id)) << id;
    TypeProxy(page, kHttpIndex, L"h.example", L"3128");
  });
  EXPECT_EQ(App(AppKey::KSProxyHost), L"h.example");
  for (const std::wstring& key : ChangedKeys())
    EXPECT_EQ(key.find(L"KSForceTCPTrans"), std::wstring::npos) << key;
}

class ProxyPageTestButtonTest : public ProxyPageTest {
 protected:
  // The member target is constructed before this body runs, so its port is known here. The address
  // is written to the product configuration before a test opens the page.
  ProxyPageTestButtonTest() {
    WriteProductConfig("ProxyTestTarget=127.0.0.1:" + std::to_string(target.port()) + "\n");
  }
  // What Test says about what `fill` typed.
  std::wstring Tested(const std::function<void(ui::Dialog&)>& fill) {
    std::wstring said;
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          fill(page);
          const std::size_t shown = Messages().size();
          Click(page, P::kTestId);
          // Once the click has returned, no override cursor may be left on the application,
          // whichever way the test of the proxy ended.
          EXPECT_EQ(QApplication::overrideCursor(), nullptr);
          if (Messages().size() == shown + 1) said = Messages().back();
        },
        ui::kIdCancel);
    return said;
  }
  proxy_test::LoopbackListener target;
};

TEST_F(ProxyPageTestButtonTest, NamesTheStepThatFailed) {
  const std::wstring squid = std::to_wstring(proxy_test::PeerPort(proxy_test::Peer::kSquidBasic));
  const std::wstring closed = std::to_wstring(proxy_test::ClosedPort());
  struct Case {
    int typeIndex;
    std::wstring port;
    std::wstring password;  // empty: no credentials
    const char* said;
  };
  // The same squid port gives different answers depending on type and credentials: right password,
  // wrong one, none at all, and SOCKS spoken to an HTTP proxy. The last two rows fail the page's
  // own checks, with the same messages as Apply.
  const Case cases[] = {
      {kHttpIndex, squid, L"s3cret", "Proxy_Test_Works"},
      {kHttpIndex, squid, L"wrong", "Proxy_Test_Refused_Credentials"},
      {kHttpIndex, squid, L"", "Proxy_Test_Refused_Credentials"},
      {kHttpIndex, closed, L"s3cret", "Proxy_Test_Connection"},
      {kSocksIndex, squid, L"s3cret", "Proxy_Test_Http_Only"},
      {kHttpIndex, L"0", L"", "Msg_Proxy_Port_Out_Of_Range"},
      {kHttpIndex, L"", L"", "Msg_Input_Valid_Proxy_Srv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Tested([&](ui::Dialog& page) {
                TypeProxy(page, c.typeIndex, L"127.0.0.1", c.port);
                if (c.password.empty()) return;
                SetChecked(page, P::kNeedAuthId, true);
                Type(page, P::kUserId, L"alice");
                Type(page, P::kPasswordId, c.password);
              }),
              Text(c.said));
  }
  // Nothing was stored by testing.
  EXPECT_EQ(App(AppKey::KSProxyUseProxy), L"0");
}

// The system proxy comes from the environment here, so one variable is changed step by step while
// the page's input stays the same: no proxy, an open one, one that wants credentials, and that one
// again with stored credentials.
TEST_F(ProxyPageTestButtonTest, ForTheDesktopsProxyItAsksTheDesktop) {
  // Clears the other proxy variables and those that name a desktop, so that http_proxy alone
  // decides the result and the machine running the test has no say.
  for (const char* name :
       {"HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY", "XDG_CURRENT_DESKTOP",
        "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
    env.SetVariable(name, std::nullopt);
  auto systemProxy = [](ui::Dialog& page) {
    SetChecked(page, P::kUseProxyId, true);
    SelectComboItem(page, P::kTypeId, kIeIndex);
  };
  env.SetVariable("http_proxy", std::nullopt);
  EXPECT_EQ(Tested(systemProxy), Text("Proxy_Test_No_System_Proxy"));
  env.SetVariable(
      "http_proxy",
      "http://127.0.0.1:" + std::to_string(proxy_test::PeerPort(proxy_test::Peer::kTinyproxyOpen)));
  EXPECT_EQ(Tested(systemProxy), Text("Proxy_Test_Works"));
  env.SetVariable(
      "http_proxy",
      "http://127.0.0.1:" + std::to_string(proxy_test::PeerPort(proxy_test::Peer::kSquidDigest)));
  EXPECT_EQ(Tested(systemProxy), Text("Proxy_Test_Refused_Credentials"));
  // The page has no fields for these credentials, so they are put in the store. The port is still
  // that of the digest proxy, which refused the same request just before.
  SetApp(13, L"1");  // KSProxySaveIEPasswd
  SetApp(14, L"alice");
  SetApp(15, proxy::EncipherSavedPassword(L"s3cret"));
  EXPECT_EQ(Tested(systemProxy), Text("Proxy_Test_Works"));
}

}  // namespace
}  // namespace window_test
