// The desktop's proxy for a URL, in the form the client's proxy code reads:
// an access type and a list text of "http=host:port" and "socks=host:port"
// entries. libproxy answers it from the desktop's proxy settings, and on a
// machine without them from the environment (http_proxy, no_proxy).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

inline constexpr int kProxyAccessDirect = 1;
inline constexpr int kProxyAccessNamedProxy = 3;

struct SystemProxySettings {
  int accessType = kProxyAccessDirect;
  // Entries separated by single spaces, in libproxy's order of preference.
  std::string list;
};

// Asks libproxy for `url` (a bare "host[:port]" is taken as an http:// URL).
// Without an answer the access is direct.
SystemProxySettings QuerySystemProxy(std::string_view url);

// libproxy's answers ("direct://", "http://h:p", "socks5://h:p", ...) as
// settings: direct when the first usable answer is "direct://" or none is
// usable. Credentials inside an answer are dropped; schemes the client
// cannot use (https, pac, ...) are skipped.
SystemProxySettings SystemProxyFromAnswers(const std::vector<std::string>& answers);

}  // namespace os
