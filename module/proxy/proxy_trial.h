// What the Proxy page's Test button finds: one live check of the proxy the
// page holds (for the system proxy, the one the desktop names for the
// target), told as the resource key of a sentence for the user.
#pragma once

#include <string>

#include "qlm/app_core.h"

namespace proxy {

struct ProxyUnderTest {
  int type = 0;  // 1 HTTP, 2 SOCKS, 4 the system proxy
  std::wstring host;
  int port = 0;
  std::wstring user;  // empty: no credentials
  std::wstring password;
};

// Where a test tunnels to: the product configuration's "ProxyTestTarget",
// else the client's own account server.
std::wstring ProxyTestTarget();

// Runs the check (blocking up to its budget); the key of what it found.
// The system proxy is tried with the saved credentials when there are
// some (reached through `core`), else with none.
std::string TryProxy(const ProxyUnderTest& proxy, const std::wstring& target, qlm::IAppCore* core);

// True for the key that says the proxy works.
bool IsSuccessKey(const std::string& key);

}  // namespace proxy
