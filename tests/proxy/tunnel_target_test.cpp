// Where the proxy check tunnels to, and which names it lets into a request.
#include "proxy/tunnel_target.h"

#include <gtest/gtest.h>

namespace {

TEST(TunnelTargetTest, SchemePortAndAddressForms) {
  struct Case {
    const char* target;
    const char* host;
    int port;  // -1: refused
  };
  // The scheme only picks the default port: 443 for https in any letter case, 80 for everything
  // else, even ftp or no scheme. A port in the text wins over it. Only its leading digits count,
  // so "12x" gives 12 and "abc" gives 0, while 65536 is refused. Brackets must hold an IPv6
  // address, and a bare "::1" is refused.
  const Case cases[] = {
      {"HTTP://host.example:8080", "host.example", 8080},
      {"http://host.example", "host.example", 80},
      {"host.example", "host.example", 80},
      {"https://host.example", "host.example", 443},
      {"HTTPS://host.example", "host.example", 443},
      {"Https://host.example/x", "host.example", 443},
      {"HTTPS://host.example:8443/path?q", "host.example", 8443},
      {"ftp://host.example", "host.example", 80},
      {"host.example:abc", "host.example", 0},
      {"host.example:12x", "host.example", 12},
      {"[::1]:3128", "::1", 3128},
      {"https://[2001:db8::5]", "2001:db8::5", 443},
      {"127.0.0.1:65535", "127.0.0.1", 65535},
      {"host.example:65536", "", -1},
      {"", "", -1},
      {"http://", "", -1},
      {":80", "", -1},
      {"[::1", "", -1},
      {"[::1]x", "", -1},
      {"[evil.example]:80", "", -1},
      {"user@host.example:80", "", -1},
      {"host example:80", "", -1},
      {"host\r\nX-Injected: 1", "", -1},
      {"::1", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto parsed = proxy::ParseTunnelTarget(c.target);
    if (c.port < 0) {
      EXPECT_FALSE(parsed.has_value());
      continue;
    }
    // ASSERT rather than EXPECT, because the next lines dereference the optional; a failure here
    // ends the whole test, so later rows do not run.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
  }
}

// Without brackets, the colons of an IPv6 address would run into the one before a port.
TEST(TunnelTargetTest, UrlHostBracketsOnlyIPv6) {
  EXPECT_EQ(proxy::UrlHost("::1"), "[::1]");
  EXPECT_EQ(proxy::UrlHost("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(proxy::UrlHost("proxy.example"), "proxy.example");
  EXPECT_FALSE(proxy::IsSafeHostName("proxy.example/x"));
  EXPECT_FALSE(proxy::IsSafeHostName(""));
}

}  // namespace
