// The system proxy: its list text, and credentials for it that a tunnel
// through a real proxy (named by the environment, as the desktop would name
// it) has just accepted, asking the user only when the proxy asks.
#include "proxy/ie_proxy_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/module_context.h"
#include "proxy/loopback_peers.h"
#include "proxy/proxy_auth_check.h"
#include "proxy/proxy_module_fixture.h"
#include "proxy/set_ie_proxy_auth_dlg.h"
#include "settings/cqlm_setting.h"
#include "ui/dialog.h"

namespace proxy_test {
namespace {

TEST(CIEProxyInfoTest, ParseProxyList) {
  struct Case {
    const wchar_t* list;
    int result;
    const wchar_t* host;
    int port;
  };
  // An http entry wins wherever it stands in the list, and a bare host:port counts as one. Result
  // 4 means entries for other schemes only, 3 an http or bare entry without a usable host or port
  // separator, and 2 an empty list. A port that is no number gives 0, and a large one keeps its
  // low 16 bits: 70000 - 65536 = 4464. The brackets of an IPv6 address are removed.
  const Case cases[] = {
      {L"http=proxyhost:8080 https=proxyhost:443", 0, L"proxyhost", 8080},
      {L"proxyhost:3128", 0, L"proxyhost", 3128},
      {L"ftp=ftphost:21 http=webhost:80", 0, L"webhost", 80},
      {L"socks=s:1080 http=webhost:81", 0, L"webhost", 81},
      {L"socks=s:1080", 4, L"", 0},
      {L"socks=s:1080 ftp=f:21", 4, L"", 0},
      {L":3128", 3, L"", 0},
      {L"http=:3128", 3, L"", 0},
      {L"proxyhost", 3, L"", 0},
      {L"", 2, L"", 0},
      {L"proxyhost:abc", 0, L"proxyhost", 0},
      {L"proxyhost:70000", 0, L"proxyhost", 70000 & 0xFFFF},
      {L"http=[::1]:3128", 0, L"::1", 3128},
      {L"http=[::1", 3, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list, c.list + std::wcslen(c.list)));
    // Both outputs start with values that no case expects, so a failed parse must clear them to an
    // empty host and port 0 to pass.
    std::wstring host = L"stale";
    unsigned short port = 99;
    EXPECT_EQ(CIEProxyInfo::ParseProxyList(c.list, host, port), c.result);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  }
}

// Queries the system proxy directly, without the store in between. The environment names the
// proxy, and scripted dialogs stand for the user.
class SystemProxyQueryTest : public ProxyModuleTest {
 protected:
  struct Answer {
    int result;
    std::wstring host;
    unsigned short port;
    std::wstring user;
    std::wstring password;
  };
  Answer Query(const std::wstring& url = L"http://127.0.0.1:9/") {
    CIEProxyInfo info(&core);
    // Value initialisation sets the port to 0 and leaves the strings empty, so a test can see when
    // a failed query returned no host.
    Answer answer{};
    answer.result = info.QueryProxy(url, answer.host, answer.port, answer.user, answer.password);
    return answer;
  }
  // Counts the modal runs since the fixture was built, so the number adds up over several queries
  // in one test.
  int DialogsShown() const { return static_cast<int>(runtime->modalRuns().size()); }
};

TEST_F(SystemProxyQueryTest, WithoutASystemProxyNothingIsAsked) {
  CIEProxyInfo info(&core);
  EXPECT_FALSE(info.IsEnabled(L"http://127.0.0.1:9/"));
  EXPECT_EQ(Query().result, CIEProxyInfo::kNoProxy);
  SetSystemProxy("127.0.0.1:1080");
  env.SetVariable("http_proxy", "socks5://127.0.0.1:1080");
  EXPECT_EQ(Query().result, CIEProxyInfo::kSocksOnly);
  EXPECT_EQ(DialogsShown(), 0);
}

TEST_F(SystemProxyQueryTest, AProxyThatAsksForNoCredentialsGetsNone) {
  SetSystemProxy(Peer::kTinyproxyOpen);
  const Answer answer = Query();
  EXPECT_EQ(answer.result, CIEProxyInfo::kFound);
  EXPECT_EQ(answer.host, L"127.0.0.1");
  EXPECT_EQ(answer.port, PeerPort(Peer::kTinyproxyOpen));
  EXPECT_EQ(answer.user, L"");
  EXPECT_EQ(DialogsShown(), 0);
}

TEST_F(SystemProxyQueryTest, SavedCredentialsThatWorkAreUsedWithoutAsking) {
  SetSystemProxy(Peer::kSquidBasic);
  // No dialog is scripted here: the saved pair has to be tried before the user is asked.
  SaveCredentials(L"alice", L"s3cret");
  const Answer answer = Query();
  EXPECT_EQ(answer.result, CIEProxyInfo::kFound);
  EXPECT_EQ(answer.user, L"alice");
  EXPECT_EQ(answer.password, L"s3cret");
  EXPECT_EQ(DialogsShown(), 0);
}

TEST_F(SystemProxyQueryTest, CancellingTheDialogGivesUp) {
  SetSystemProxy(Peer::kSquidBasic);
  ExpectCancel();
  const Answer answer = Query();
  EXPECT_EQ(answer.result, CIEProxyInfo::kCancelled);
  // The proxy was known when the dialog opened, but a cancelled query must not hand its host to
  // the caller.
  EXPECT_EQ(answer.host, L"");
  EXPECT_EQ(DialogsShown(), 1);
}

TEST_F(SystemProxyQueryTest, WrongThenRightCredentialsSucceedAfterTwoDialogs) {
  SetSystemProxy(Peer::kSquidDigest);
  std::vector<DialogView> views;
  for (const wchar_t* password : {L"wrong", L"s3cret"}) {
    const std::wstring typed = password;
    runtime->ExpectDialog([&views, typed](ui::Dialog& dialog) {
      views.push_back(ViewOf(dialog));
      qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"alice");
      qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, typed);
      qlm_test::Click(dialog, ui::kIdOk);
    });
  }
  const Answer answer = Query();
  EXPECT_EQ(answer.result, CIEProxyInfo::kFound);
  EXPECT_EQ(answer.user, L"alice");
  EXPECT_EQ(answer.password, L"s3cret");
  ASSERT_EQ(views.size(), 2u);
  const std::wstring address = L"127.0.0.1:" + std::to_wstring(PeerPort(Peer::kSquidDigest));
  EXPECT_NE(views[0].prompt.find(address), std::wstring::npos);
  EXPECT_EQ(views[0].reason, L"");
  EXPECT_EQ(views[1].reason, Text("Proxy_Auth_Retry_Refused"));
  // The refused user name stays; the password is asked again.
  EXPECT_EQ(views[1].user, L"alice");
  EXPECT_EQ(views[1].password, L"");
}

TEST_F(SystemProxyQueryTest, RefusedSavedCredentialsGiveTheirUserNameAgainWithTheReason) {
  SetSystemProxy(Peer::kTinyproxyBasic);
  SaveCredentials(L"alice", L"old");
  DialogView view;
  runtime->ExpectDialog([&view](ui::Dialog& dialog) {
    view = ViewOf(dialog);
    qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, L"s3cret");
    qlm_test::Click(dialog, ui::kIdOk);
  });
  const Answer answer = Query();
  EXPECT_EQ(answer.result, CIEProxyInfo::kFound);
  EXPECT_EQ(view.user, L"alice");
  EXPECT_EQ(view.password, L"") << "the refused password is not offered again";
  EXPECT_TRUE(view.save);
  EXPECT_EQ(view.reason, Text("Proxy_Auth_Retry_Refused"));
  // Saved as the user asked, so the next query needs no dialog.
  EXPECT_EQ(Query().password, L"s3cret");
  EXPECT_EQ(DialogsShown(), 1);
}

// Neither a port nothing listens on nor a proxy that accepts and never
// answers asks for credentials: no credentials would change either.
TEST_F(SystemProxyQueryTest, AProxyThatCannotBeReachedIsNotWorthADialog) {
  LoopbackListener silentProxy;
  struct Case {
    const char* name;
    std::uint16_t port;
    int result;
  };
  const Case cases[] = {
      {"nothing listening", ClosedPort(), CNVProxyAuthCheck::kFailed},
      {"never answers", silentProxy.port(), CNVProxyAuthCheck::kNoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSystemProxy("127.0.0.1:" + std::to_string(c.port));
    EXPECT_EQ(Query().result, c.result);
    EXPECT_EQ(DialogsShown(), 0);
  }
}

// The store's answer for a proxy preset of type 4.
class SystemProxyPresetTest : public SystemProxyQueryTest {
 protected:
  // The base constructor has already started the module on the fake core, so these settings go
  // into a store that is running.
  SystemProxyPresetTest() {
    SetApp(6, L"1");  // KSProxyUseProxy
    SetApp(7, L"4");  // KSProxyType: the system proxy
  }
  // The starting values are ones that no test expects from a successful answer, which shows the
  // outputs that a call left alone.
  struct Info {
    int result = -99;
    int type = -99;
    char host[256] = "untouched";
    int port = -99;
    int needAuth = -99;
    char user[256] = "untouched";
    char password[256] = "untouched";
  };
  Info GetProxyInfo() {
    Info info;
    info.result = module.store->GetProxyInfo("http://127.0.0.1:9/", &info.type, info.host,
                                             &info.port, &info.needAuth, info.user, info.password);
    return info;
  }
};

TEST_F(SystemProxyPresetTest, AnAcceptedSystemProxyIsAnsweredAsAnHttpProxy) {
  SetSystemProxy(Peer::kSquidBasic);
  // The script leaves "save" off, so the answer below comes from what was typed and accepted, not
  // from saved settings.
  ExpectCredentials(L"alice", L"s3cret");
  const Info info = GetProxyInfo();
  EXPECT_EQ(info.result, 1);
  // The preset has type 4, but the caller is told type 1 with the host and port that were found,
  // so it can use the proxy like an ordinary HTTP one.
  EXPECT_EQ(info.type, 1);
  EXPECT_STREQ(info.host, "127.0.0.1");
  EXPECT_EQ(info.port, PeerPort(Peer::kSquidBasic));
  EXPECT_EQ(info.needAuth, 1);
  EXPECT_STREQ(info.user, "alice");
  EXPECT_STREQ(info.password, "s3cret");
}

// needAuth is 1 exactly when the accepted user name is not empty. The open proxy leaves it empty
// and gives 0, while "bob" gives 1 even with an empty password.
TEST_F(SystemProxyPresetTest, NeedAuthenticationFollowsTheAcceptedUserName) {
  SetSystemProxy(Peer::kTinyproxyOpen);
  Info info = GetProxyInfo();
  EXPECT_EQ(info.result, 1);
  EXPECT_EQ(info.needAuth, 0);
  EXPECT_STREQ(info.user, "");

  // squid's fake NTLM takes any user; an empty one is still asked for.
  SetSystemProxy(Peer::kSquidNtlm);
  ExpectCredentials(L"bob", L"");
  info = GetProxyInfo();
  EXPECT_EQ(info.result, 1);
  EXPECT_EQ(info.needAuth, 1);
  EXPECT_STREQ(info.user, "bob");
}

TEST_F(SystemProxyPresetTest, NoSystemProxyOrACancelAnswersNoProxy) {
  Info info = GetProxyInfo();
  EXPECT_EQ(info.result, 0);
  // The type is written even without a usable proxy and stays 4, while the host buffer is not
  // touched. A caller therefore has to look at the result before it reads the buffers.
  EXPECT_EQ(info.type, 4);
  EXPECT_STREQ(info.host, "untouched");

  SetSystemProxy(Peer::kSquidBasic);
  ExpectCancel();
  info = GetProxyInfo();
  EXPECT_EQ(info.result, 0);
  EXPECT_EQ(info.type, 4);
  // The second answer reuses `info`, whose buffers still hold their starting text because the
  // first call did not write them either.
  EXPECT_STREQ(info.user, "untouched");
}

TEST_F(SystemProxyPresetTest, AQueryWhileTheDialogIsOpenIsNotStackedOnIt) {
  SetSystemProxy(Peer::kSquidBasic);
  Info nested;
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    // The host asks again from the dialog's event loop.
    nested = GetProxyInfo();
    qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"alice");
    qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, L"s3cret");
    qlm_test::Click(dialog, ui::kIdOk);
  });
  const Info info = GetProxyInfo();
  EXPECT_EQ(nested.result, 0);
  EXPECT_EQ(nested.type, 4);
  EXPECT_EQ(info.result, 1);
  // One modal run for two queries shows that the nested one was answered without a dialog.
  EXPECT_EQ(DialogsShown(), 1);
}

}  // namespace
}  // namespace proxy_test
