// The desktop's proxy through libproxy, as access type and list text; on
// this machine libproxy reads the environment.
#include "os/system_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_environment.h"

namespace {

TEST(SystemProxyTest, LibproxyAnswersBecomeTheListText) {
  struct Case {
    std::vector<std::string> answers;
    int accessType;
    const char* list;
  };
  const Case cases[] = {
      {{"direct://"}, os::kProxyAccessDirect, ""},
      {{}, os::kProxyAccessDirect, ""},
      {{"http://proxy.example:3128"}, os::kProxyAccessNamedProxy, "http=proxy.example:3128"},
      {{"socks5://s.example:1080"}, os::kProxyAccessNamedProxy, "socks=s.example:1080"},
      {{"socks://s.example"}, os::kProxyAccessNamedProxy, "socks=s.example:1080"},
      {{"http://h.example"}, os::kProxyAccessNamedProxy, "http=h.example:80"},
      {{"http://user:pw@h.example:8080/"}, os::kProxyAccessNamedProxy, "http=h.example:8080"},
      {{"http://[::1]:3128"}, os::kProxyAccessNamedProxy, "http=[::1]:3128"},
      {{"socks5://s.example:1080", "http://h.example:80", "direct://"},
       os::kProxyAccessNamedProxy,
       "socks=s.example:1080 http=h.example:80"},
      {{"direct://", "http://h.example:80"}, os::kProxyAccessDirect, ""},
      {{"https://h.example:443", "pac+http://p.example/x.pac"}, os::kProxyAccessDirect, ""},
      {{"https://h.example:443", "http://h.example:80"},
       os::kProxyAccessNamedProxy,
       "http=h.example:80"},
      // Text that would break the list's form is skipped.
      {{"http://h example:80", "http://h=x:80", "http://h.example:8x", "socks5://s.example:1"},
       os::kProxyAccessNamedProxy,
       "socks=s.example:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const os::SystemProxySettings settings = os::SystemProxyFromAnswers(c.answers);
    EXPECT_EQ(settings.accessType, c.accessType);
    EXPECT_EQ(settings.list, c.list);
  }
}

TEST(SystemProxyTest, TheEnvironmentNamesTheProxy) {
  qlm_test::TestEnvironment env;
  // Clears the other spellings and the desktop's variables, so that settings of the machine
  // running the test cannot change the answers.
  for (const char* name :
       {"HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "NO_PROXY",
        "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
    env.SetVariable(name, std::nullopt);
  env.SetVariable("http_proxy", "http://127.0.0.1:3128");
  // Exempts one host, which the query for skip.example relies on.
  env.SetVariable("no_proxy", "skip.example");

  os::SystemProxySettings settings = os::QuerySystemProxy("http://far.example/");
  EXPECT_EQ(settings.accessType, os::kProxyAccessNamedProxy);
  EXPECT_EQ(settings.list, "http=127.0.0.1:3128");
  // A bare host is an http:// URL.
  EXPECT_EQ(os::QuerySystemProxy("far.example:80").list, "http=127.0.0.1:3128");

  settings = os::QuerySystemProxy("http://skip.example/");
  // An exempt host gives direct access with an empty list, although http_proxy is still set.
  EXPECT_EQ(settings.accessType, os::kProxyAccessDirect);
  EXPECT_EQ(settings.list, "");

  // The same address went through the proxy above, so the environment has to be read again for
  // each query.
  env.SetVariable("http_proxy", std::nullopt);
  EXPECT_EQ(os::QuerySystemProxy("http://far.example/").accessType, os::kProxyAccessDirect);
}

}  // namespace
