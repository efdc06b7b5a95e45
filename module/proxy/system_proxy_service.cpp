/*
 * Answers a system proxy query by letting CIEProxyInfo decide whether a proxy applies to the
 * target and find its address and credentials. Success returns 1 and fills the caller's places as
 * an HTTP proxy; otherwise the result is 0 and just the type is written. A member flag turns away
 * a query that arrives while another is running.
 */
#include "proxy/system_proxy_service.h"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "proxy/ie_proxy_info.h"
#include "proxy/saved_proxy_credentials.h"
#include "settings/proxy_preset.h"

namespace proxy {
namespace {

constexpr int kTypeHttp = 1;

// Cut to the 255 bytes of a preset field at a character boundary.
void CopyOut(const std::wstring& text, char* place) {
  // The whole field is copied however short the text, so a non-null place needs room for
  // ProxyPreset::kTextSize bytes.
  if (place == nullptr) return;
  char field[ProxyPreset::kTextSize];
  CopyProxyText(CStrConv::unicode_2_utf8(text), field);
  std::memcpy(place, field, sizeof field);
  OPENSSL_cleanse(field, sizeof field);
}

}  // namespace

int SystemProxyService::GetProxyInfo(const char* target, int* type, char* host, int* port,
                                     int* needAuth, char* user, char* password) {
  *type = kProxyTypeSystem;
  if (querying_) {
    QLMFunction::WriteLog(1,
                          L"GetProxyInfo: a system proxy query is already asking the user; "
                          L"this one answers no proxy.");
    return 0;
  }
  const std::wstring url = CStrConv::utf8_2_unicode(target != nullptr ? target : "");
  CIEProxyInfo info(services_.hostCore());
  if (!info.IsEnabled(url)) return 0;
  std::wstring proxyHost;
  unsigned short proxyPort = 0;
  ProxyCredentials accepted;
  querying_ = true;
  const int result = info.QueryProxy(url, proxyHost, proxyPort, accepted.user, accepted.password);
  // Cleared before the result is looked at, so that a failed query does not block later ones.
  querying_ = false;
  if (result != CIEProxyInfo::kFound) return 0;
  *type = kTypeHttp;
  CopyOut(proxyHost, host);
  CopyOut(accepted.user, user);
  CopyOut(accepted.password, password);
  *port = proxyPort;
  *needAuth = accepted.user.empty() ? 0 : 1;
  return 1;
}

}  // namespace proxy
