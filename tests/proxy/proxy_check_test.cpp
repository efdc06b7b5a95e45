// The live proxy check against real proxies on 127.0.0.1: tinyproxy and
// squid with Basic, Digest and NTLM, a port nothing listens on, a proxy that
// accepts and never answers, and a name lookup that never returns.
#include "proxy/proxy_auth_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "proxy/check_workers.h"
#include "proxy/loopback_peers.h"
#include "proxy/proxy_auth_check_thread.h"
#include "proxy/proxy_peers.h"
#include "support/test_environment.h"

namespace {

using proxy::TunnelOutcome;
using proxy_test::ChallengingProxy;
using proxy_test::Peer;

const std::wstring kUser = L"alice";
const std::wstring kPassword = L"s3cret";

std::wstring LoopbackTarget(std::uint16_t port) { return L"127.0.0.1:" + std::to_wstring(port); }

// Result and outcome are copied out together because the check object is gone when RunCheck
// returns.
struct CheckRun {
  int result;
  TunnelOutcome outcome;
};

// A worker left behind by a check that ran out of time ends by itself soon;
// the test program must not end under it.
class WorkersEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    // The count covers the workers of all checks, not of one object, so this waits for whatever
    // the tests left behind, looking every 5 ms.
    while (CNVProxyAuthCheckThread::RunningCount() != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// object and deletes it, so nothing here may.
const auto* const kWorkersEnd = ::testing::AddGlobalTestEnvironment(new WorkersEnd);

CheckRun RunCheck(const std::wstring& target, std::uint16_t proxyPort, const std::wstring& user,
                  const std::wstring& password, const std::wstring& proxyHost = L"127.0.0.1") {
  CNVProxyAuthCheck check;
  const int result = check.Check(target, proxyHost, proxyPort, user, password);
  return {result, check.outcome()};
}

TEST(ProxyCheckTest, AcceptedCredentialsOpenTheTunnelToTheTarget) {
  struct Case {
    Peer peer;
    std::wstring user;
    std::wstring password;
  };
  // The open proxy is tried with and without credentials: ones it did not ask for must do no harm.
  // The others cover Basic, Digest and NTLM with the right pair.
  const Case cases[] = {
      {Peer::kTinyproxyOpen, L"", L""},          {Peer::kTinyproxyOpen, L"anyone", L"anything"},
      {Peer::kTinyproxyBasic, kUser, kPassword}, {Peer::kSquidBasic, kUser, kPassword},
      {Peer::kSquidDigest, kUser, kPassword},    {Peer::kSquidNtlm, kUser, kPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(proxy_test::PeerName(c.peer)));
    // A new listener for each case, so the count below belongs to this case alone.
    proxy_test::LoopbackListener target;
    const CheckRun run =
        RunCheck(LoopbackTarget(target.port()), proxy_test::PeerPort(c.peer), c.user, c.password);
    EXPECT_EQ(run.result, CNVProxyAuthCheck::kSucceeded);
    EXPECT_EQ(run.outcome, TunnelOutcome::kTunnelUp);
    // Exactly one: Digest and NTLM need more than one exchange with the proxy, but the target must
    // see a single tunnel.
    EXPECT_EQ(target.TakeConnections(), 1);
  }
}

TEST(ProxyCheckTest, RefusedCredentialsAreToldFromFailures) {
  struct Case {
    Peer peer;
    std::wstring user;
    std::wstring password;
  };
  // Covers a wrong password, an unknown user with a good password, and no credentials, which must
  // give the same result even though the proxies word their refusals differently.
  const Case cases[] = {
      {Peer::kTinyproxyBasic, kUser, L"wrong"},  // tinyproxy answers 401
      {Peer::kTinyproxyBasic, L"", L""},        {Peer::kSquidBasic, kUser, L"wrong"},
      {Peer::kSquidBasic, L"bob", kPassword},   {Peer::kSquidBasic, L"", L""},
      {Peer::kSquidDigest, kUser, L"wrong"},    {Peer::kSquidNtlm, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(proxy_test::PeerName(c.peer)) + " " +
                 std::string(c.user.begin(), c.user.end()));
    proxy_test::LoopbackListener target;
    const CheckRun run =
        RunCheck(LoopbackTarget(target.port()), proxy_test::PeerPort(c.peer), c.user, c.password);
    EXPECT_EQ(run.result, CNVProxyAuthCheck::kCredentialsRefused);
    // The proxy turned the request down before it opened a tunnel, so nothing may have reached the
    // target.
    EXPECT_EQ(target.TakeConnections(), 0);
  }
}

// Negotiate would hand the desktop's Kerberos ticket to whatever proxy asks:
// offered Negotiate and Basic, the check answers with Basic only.
TEST(ProxyCheckTest, AProxyOfferingNegotiateGetsBasicAndNeverNegotiate) {
  ChallengingProxy proxy({"Negotiate", "Basic realm=\"proxy\""}, "Basic YWxpY2U6czNjcmV0");
  const CheckRun run = RunCheck(L"127.0.0.1:9", proxy.port(), kUser, kPassword);
  EXPECT_EQ(run.outcome, TunnelOutcome::kTunnelUp);
  const std::vector<std::string> sent = proxy.Authorizations();
  EXPECT_EQ(sent, std::vector<std::string>{"Basic YWxpY2U6czNjcmV0"});
}

// A Digest answer quotes the user name as it is: a line break in it would
// start a header line of the sender's choosing.
TEST(ProxyCheckTest, CredentialsHoldingControlCharactersNeverReachTheProxy) {
  struct Case {
    const char* name;
    std::wstring user;
    std::wstring password;
  };
  const Case cases[] = {
      {"CR LF in the user name", L"bob\r\nX-Injected: 1", kPassword},
      {"LF in the user name", L"bob\nX-Injected: 1", kPassword},
      {"CR LF in the password", kUser, L"s3cret\r\nX-Injected: 1"},
      {"NUL in the user name", std::wstring(L"bob\0X", 5), kPassword},
      {"tab in the password", kUser, L"s3\tcret"},
      {"DEL in the user name", L"bob\x7F", kPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengingProxy proxy({"Digest realm=\"proxy\", nonce=\"n0nce\", qop=\"auth\""}, "never");
    const CheckRun run = RunCheck(L"127.0.0.1:9", proxy.port(), c.user, c.password);
    EXPECT_EQ(run.result, CNVProxyAuthCheck::kFailed);
    const std::vector<std::string> headers = proxy.HeaderNames();
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "x-injected"), 0);
    EXPECT_EQ(proxy.Requests(), 0) << "the credentials went to the transfer library";
  }
}

TEST(ProxyCheckTest, NothingListeningAtTheProxyFails) {
  // The target does not matter here, because the connection to the proxy fails before a tunnel can
  // be asked for.
  const CheckRun run = RunCheck(L"127.0.0.1:9", proxy_test::ClosedPort(), kUser, kPassword);
  EXPECT_EQ(run.result, CNVProxyAuthCheck::kFailed);
  EXPECT_EQ(run.outcome, TunnelOutcome::kConnectionFailed);
}

TEST(ProxyCheckTest, AProxyThatNeverAnswersRunsOutOfTime) {
  // The kernel completes the connection from the backlog, so connecting succeeds and the check is
  // left waiting for a reply. That is a different path from the closed port above.
  proxy_test::LoopbackListener silentProxy;
  const auto start = std::chrono::steady_clock::now();
  const CheckRun run = RunCheck(L"127.0.0.1:9", silentProxy.port(), kUser, kPassword);
  EXPECT_EQ(run.result, CNVProxyAuthCheck::kNoAnswer);
  // The worker had not reached an outcome when the caller gave up, so the outcome is still the
  // pending one.
  EXPECT_EQ(run.outcome, TunnelOutcome::kPending);
  // The answer is "no answer" only once the whole budget has passed.
  EXPECT_GE(std::chrono::steady_clock::now() - start, CNVProxyAuthCheck::kBudget);
}

TEST(ProxyCheckTest, TheTargetsSchemeIsDroppedAndItsPortKept) {
  proxy_test::LoopbackListener target;
  const std::wstring port = std::to_wstring(target.port());
  // One form has the scheme in capitals and the other a path after the port. Both must shrink to
  // the same host and port, or the listener would not get its connection.
  for (const std::wstring& form :
       {L"HTTP://127.0.0.1:" + port, L"https://127.0.0.1:" + port + L"/x"}) {
    SCOPED_TRACE(std::string(form.begin(), form.end()));
    EXPECT_EQ(RunCheck(form, proxy_test::PeerPort(Peer::kSquidBasic), kUser, kPassword).result,
              CNVProxyAuthCheck::kSucceeded);
    EXPECT_EQ(target.TakeConnections(), 1);
  }
}

TEST(ProxyCheckTest, TheTunnelIsAskedForTheDefaultPortOfTheScheme) {
  // Nothing listens there, so the proxy refuses the tunnel; its log shows
  // what was asked for.
  struct Case {
    std::wstring target;
    std::string connectLine;
  };
  // Without a scheme the port becomes 80, https gives 443, and an IPv6 target keeps its brackets
  // and its own port. The space at the end of each line closes the port number, so ":80 " does not
  // match a request for port 8080.
  const Case cases[] = {
      {L"127.0.0.1", "CONNECT 127.0.0.1:80 "},
      {L"https://127.0.0.1", "CONNECT 127.0.0.1:443 "},
      {L"[::1]:7", "CONNECT [::1]:7 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connectLine);
    const CheckRun run =
        RunCheck(c.target, proxy_test::PeerPort(Peer::kSquidBasic), kUser, kPassword);
    // The credentials are good, so this must be reported as a failure with the tunnel refused.
    // Reporting refused credentials would make a caller ask the user again for no reason.
    EXPECT_EQ(run.result, CNVProxyAuthCheck::kFailed);
    EXPECT_EQ(run.outcome, TunnelOutcome::kTunnelRefused);
    EXPECT_TRUE(proxy_test::SquidLogShows(Peer::kSquidBasic, c.connectLine));
  }
}

TEST(ProxyCheckTest, TheProxyIsUsedWhateverNoProxySays) {
  qlm_test::TestEnvironment env;
  // By convention "*" exempts every host from the proxy. If the check obeyed it, it would not go
  // through the proxy it is meant to test.
  env.SetVariable("no_proxy", "*");
  env.SetVariable("NO_PROXY", "*");
  proxy_test::LoopbackListener target;
  EXPECT_EQ(RunCheck(LoopbackTarget(target.port()), proxy_test::PeerPort(Peer::kSquidBasic), kUser,
                     kPassword)
                .result,
            CNVProxyAuthCheck::kSucceeded);
  EXPECT_EQ(target.TakeConnections(), 1);
}

TEST(ProxyCheckTest, TheProxyNameIsLookedUp) {
  proxy_test::LoopbackListener target;
  // localhost may come back as ::1 first; squid listens on 127.0.0.1 only.
  EXPECT_EQ(RunCheck(LoopbackTarget(target.port()), proxy_test::PeerPort(Peer::kSquidBasic), kUser,
                     kPassword, L"localhost")
                .result,
            CNVProxyAuthCheck::kSucceeded);

  // The lookup function is replaced by one that finds no address, so the outcome does not depend
  // on the machine's name service.
  CNVProxyAuthCheck unknown([](const std::string&) { return std::vector<std::string>(); });
  EXPECT_EQ(unknown.Check(L"127.0.0.1:9", L"proxy.invalid", 3128, kUser, kPassword),
            CNVProxyAuthCheck::kFailed);
  EXPECT_EQ(unknown.outcome(), TunnelOutcome::kNameLookupFailed);
}

TEST(ProxyCheckTest, UnsafeNamesNeverReachTheProxy) {
  const std::uint16_t port = proxy_test::PeerPort(Peer::kSquidBasic);
  // A CR LF would end the CONNECT line and begin a header, a space would split the line, and "x@"
  // puts a user part before the host. Such targets are turned down with the general failure, not
  // with an answer from the proxy.
  for (const wchar_t* target : {L"127.0.0.1\r\nX-Injected: 1:80", L"a b:80", L"x@127.0.0.1:80"}) {
    SCOPED_TRACE(std::string(target, target + std::wcslen(target)));
    EXPECT_EQ(RunCheck(target, port, kUser, kPassword).outcome, TunnelOutcome::kFailed);
  }
  // The same holds for the proxy's own name: a host with a path in it is turned down although the
  // part before the slash is a real proxy.
  EXPECT_EQ(RunCheck(L"127.0.0.1:9", port, kUser, kPassword, L"127.0.0.1/x").outcome,
            TunnelOutcome::kFailed);
}

// A resolver that never answers until the test lets it go.
TEST(ProxyCheckThreadTest, TheCallerIsBackWhileTheNameLookupHangs) {
  // The semaphores are shared and the lookup captures them by value, because the worker still uses
  // them after the check, and perhaps this test's body, has ended.
  auto release = std::make_shared<std::binary_semaphore>(0);
  auto entered = std::make_shared<std::binary_semaphore>(0);
  auto check = std::make_unique<CNVProxyAuthCheck>([release, entered](const std::string&) {
    entered->release();
    release->acquire();
    return std::vector<std::string>{"127.0.0.1"};
  });
  const int result = check->Check(L"127.0.0.1:9", L"proxy.example", 3128, kUser, kPassword);
  EXPECT_EQ(result, CNVProxyAuthCheck::kNoAnswer);
  // Does not wait: it succeeds only if the lookup had begun by the time Check returned, so the
  // timeout really happened during the lookup.
  EXPECT_TRUE(entered->try_acquire());
  // The check goes while its worker is still in the lookup, which then ends
  // without connecting anywhere.
  check.reset();
  EXPECT_EQ(CNVProxyAuthCheckThread::RunningCount(), 1);

  // Lets the worker finish. Without this it would wait forever, and so would WorkersEnd, which
  // loops until no worker is running.
  release->release();
}

// Workers are kept for the next check once their work is done; the shutdown
// must still tell them from those that outlive it.
TEST(ProxyCheckThreadTest, TheShutdownEndsIdleWorkersAndCountsOnlyTheBusyOnes) {
  auto release = std::make_shared<std::binary_semaphore>(0);
  CNVProxyAuthCheck hanging([release](const std::string&) {
    release->acquire();
    return std::vector<std::string>{"127.0.0.1"};
  });
  EXPECT_EQ(hanging.Check(L"127.0.0.1:9", L"proxy.example", 3128, kUser, kPassword),
            CNVProxyAuthCheck::kNoAnswer);
  // Never handed to the worker that is still in the lookup.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RunCheck(L"127.0.0.1:9", proxy_test::ClosedPort(), kUser, kPassword).outcome,
              TunnelOutcome::kConnectionFailed);
  }
  EXPECT_EQ(proxy::EndCheckWorkers(std::chrono::milliseconds(500)), 1);

  release->release();
  while (CNVProxyAuthCheckThread::RunningCount() != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(RunCheck(L"127.0.0.1:9", proxy_test::ClosedPort(), kUser, kPassword).outcome,
            TunnelOutcome::kConnectionFailed)
      << "no worker after the shutdown";
  EXPECT_EQ(proxy::EndCheckWorkers(CNVProxyAuthCheck::kBudget), 0);
}

}  // namespace
