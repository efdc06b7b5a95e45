// The desktop's proxy for a URL, and credentials for it that a live tunnel
// through it has just accepted: saved ones, none at all when the proxy asks
// for none, or what the user types into the credentials dialog, which comes
// back (saying why) until a check passes or the user cancels. UI thread.
#pragma once

#include <string>

#include "qlm/app_core.h"

class CIEProxyInfo {
 public:
  enum Result : int {
    kFound = 0,
    kCancelled = -1,
    kNoProxy = 2,     // direct access, or no list
    kUnparsable = 3,  // no "host:port" in the list
    kSocksOnly = 4,
    // Without asking, when the proxy could not be reached at all: the
    // check's kFailed (-3) or kNoAnswer (-10).
  };

  // `core` reaches the saved credentials; may be null.
  explicit CIEProxyInfo(qlm::IAppCore* core) : core_(core) {}
  virtual ~CIEProxyInfo() = default;

  // Whether the desktop names a proxy for `url`.
  bool IsEnabled(const std::wstring& url) const;

  // "http=h:p https=h:p", "ftp=f:21 http=h:p", "h:p" -> the HTTP proxy's host
  // and port (a bracketed IPv6 host keeps its brackets off). 0, kNoProxy for
  // an empty list, kSocksOnly, or kUnparsable.
  static int ParseProxyList(const std::wstring& list, std::wstring& host, unsigned short& port);

  // The outputs are cleared first and filled on kFound; `user` is empty when
  // the proxy let the tunnel through without credentials.
  int QueryProxy(const std::wstring& url, std::wstring& host, unsigned short& port,
                 std::wstring& user, std::wstring& password);

 private:
  qlm::IAppCore* core_;
};
