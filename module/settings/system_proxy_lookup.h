// What the store asks when the proxy preset names the system proxy. The
// store has no windows and no network; the proxy folder answers (it may ask
// the user for credentials and check them with a live tunnel).
#pragma once

class SystemProxyLookup {
 public:
  virtual ~SystemProxyLookup() = default;
  // GetProxyInfo's answer for the system proxy: `type` is set to 4; 1 with
  // an HTTP proxy (type 1) and its credentials in the places, else 0. Host,
  // user and password places are 256 bytes, or absent.
  virtual int GetProxyInfo(const char* target, int* type, char* host, int* port, int* needAuth,
                           char* user, char* password) = 0;
};
