// qlm-host proxy [URL]: the module's answer, printed, with the desktop's
// proxy named by the environment and a real squid behind it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "host/host_process.h"
#include "proxy/proxy_peers.h"
#include "support/test_environment.h"

namespace {

using host_test::Lines;
using host_test::RunHost;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A missing URL leaves target empty and is not an error, while a second URL is refused.
TEST(ProxyCommandLineTest, TakesAnOptionalUrl) {
  host::ParseResult parsed = host::ParseCommandLine({"proxy"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.command, host::Command::kProxy);
  EXPECT_EQ(parsed.options.target, "");
  parsed = host::ParseCommandLine({"proxy", "http://127.0.0.1:9/"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.target, "http://127.0.0.1:9/");
  EXPECT_FALSE(host::ParseCommandLine({"proxy", "a", "b"}).ok());
}

class ProxyCommandTest : public ::testing::Test {
 protected:
  ProxyCommandTest() {
    // No display, and only the variables below for libproxy.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "HTTP_PROXY", "no_proxy", "NO_PROXY",
          "all_proxy", "ALL_PROXY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
      env.SetVariable(name, std::nullopt);
    env.SetVariable("http_proxy",
                    "http://127.0.0.1:" + std::to_string(proxy_test::PeerPort(kSquid)));
    EXPECT_EQ(RunHost({"set", "app", "KSProxyUseProxy", "1", "KSProxyType", "4"}).exitCode, 0);
  }
  static constexpr proxy_test::Peer kSquid = proxy_test::Peer::kSquidBasic;
  qlm_test::TestEnvironment env;
};

// The stored type is 4, but the answer says type 1 with the host and port taken from http_proxy,
// so the output shows the proxy that was found and not the stored choice. ElementsAre also fixes
// the order and number of lines.
TEST_F(ProxyCommandTest, TheSystemProxyWithSavedCredentialsIsAnsweredAsAnHttpProxy) {
  ASSERT_EQ(RunHost({"set", "app", "KSProxySaveIEPasswd", "1", "KSProxyIEUser", "alice",
                     "KSProxyIEPasswd", "s3cret"})
                .exitCode,
            0);
  const host_test::ProcessResult run = RunHost({"proxy", "http://127.0.0.1:9/"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre("result 1", "type 1", "host 127.0.0.1",
                                          "port " + std::to_string(proxy_test::PeerPort(kSquid)),
                                          "need-auth 1", "user alice", "password ***"));
  // Both streams are searched, so the password may not slip out through a message on the error
  // stream either.
  EXPECT_THAT(run.out + run.err, ::testing::Not(HasSubstr("s3cret")));
}

// No credentials are stored here, unlike in the test above, so the module would have to ask for
// them. A cancelled question is an answer and not a failure: the exit code stays 0, the result is
// 0, and no host, port or user lines follow the type, which is still the stored 4.
TEST_F(ProxyCommandTest, WithoutADisplayANeededDialogCountsAsCancelled) {
  const host_test::ProcessResult run = RunHost({"proxy", "http://127.0.0.1:9/"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre("result 0", "type 4"));
  EXPECT_THAT(run.err, HasSubstr("no display"));
  EXPECT_THAT(env.Log(), HasSubstr("taken as cancelled"));
}

}  // namespace
