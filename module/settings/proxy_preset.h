// The proxy the client is to use, as one fixed record owned by the store.
// Texts are UTF-8 with a terminator; the password is held deciphered.
//
// This build does not fill the record yet: it stays as created (all zero)
// and GetProxyInfo answers that no proxy is to be used.
#pragma once

#include <cstdint>

struct ProxyPreset {
  std::int32_t useProxy = 0;
  std::int32_t type = 0;  // 1 HTTP, 2 SOCKS, 4 the system proxy; 0 none
  char host[256] = {};
  std::int32_t port = 0;
  char user[256] = {};
  char password[256] = {};
  std::int32_t needAuth = 0;
};
