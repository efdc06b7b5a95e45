/*
 * Tries a proxy setting once and answers with the key of the message to show. TryProxy turns SOCKS
 * away, checks an entered proxy with its own credentials, and for the system proxy first reads and
 * parses the desktop's setting and takes the saved credentials. Both routes end in Check, which
 * has KeyOf translate the outcome; IsSuccessKey picks out the one key that means the tunnel came
 * up.
 */
#include "proxy/proxy_trial.h"

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "os/system_proxy.h"
#include "proxy/ie_proxy_info.h"
#include "proxy/proxy_auth_check.h"
#include "proxy/saved_proxy_credentials.h"

namespace proxy {
namespace {

constexpr int kTypeSocks = 2;
constexpr int kTypeSystem = 4;
constexpr char kWorks[] = "Proxy_Test_Works";

const char* KeyOf(TunnelOutcome outcome) {
  switch (outcome) {
    case TunnelOutcome::kTunnelUp:
      return kWorks;
    case TunnelOutcome::kCredentialsRefused:
      return "Proxy_Test_Refused_Credentials";
    case TunnelOutcome::kNameLookupFailed:
      return "Proxy_Test_Name_Lookup";
    case TunnelOutcome::kConnectionFailed:
      return "Proxy_Test_Connection";
    case TunnelOutcome::kTunnelRefused:
      return "Proxy_Test_Refused_Tunnel";
    // The caller's budget running out and the transfer's own timeout look the same to the user, so
    // they share a key.
    case TunnelOutcome::kPending:
    case TunnelOutcome::kNoAnswer:
      return "Proxy_Test_No_Answer";
    default:
      return "Proxy_Test_Failed";
  }
}

std::string Check(const std::wstring& target, const std::wstring& host, int port,
                  const ProxyCredentials& credentials) {
  CNVProxyAuthCheck check;
  // The returned code is dropped because it merges several failures into kFailed, while outcome()
  // keeps them apart for KeyOf. A refused tunnel is thus reported as such here, whereas
  // CIEProxyInfo counts it as success.
  check.Check(target, host, port, credentials.user, credentials.password);
  return KeyOf(check.outcome());
}

}  // namespace

std::wstring ProxyTestTarget() {
  std::wstring target;
  // An empty setting counts as none, so the link is used then too.
  if (QLMFunction::GetNVSetting(L"ProxyTestTarget", target) && !target.empty()) return target;
  return QLMFunction::GetDefineLink("Link_Account_Setting");
}

std::string TryProxy(const ProxyUnderTest& proxy, const std::wstring& target, qlm::IAppCore* core) {
  if (proxy.type == kTypeSocks) return "Proxy_Test_Http_Only";
  if (proxy.type != kTypeSystem)
    return Check(target, proxy.host, proxy.port, {proxy.user, proxy.password});

  // Asked for the target itself, since the system may choose different proxies for different URLs.
  const os::SystemProxySettings system = os::QuerySystemProxy(CStrConv::unicode_2_utf8(target));
  if (system.accessType == os::kProxyAccessDirect || system.list.empty())
    return "Proxy_Test_No_System_Proxy";
  std::wstring host;
  unsigned short port = 0;
  switch (CIEProxyInfo::ParseProxyList(CStrConv::utf8_2_unicode(system.list), host, port)) {
    case CIEProxyInfo::kFound:
      break;
    case CIEProxyInfo::kSocksOnly:
      return "Proxy_Test_Socks_Only";
    default:
      return "Proxy_Test_Unreadable";
  }
  // Nobody is asked for credentials on this route: if the saved ones, or none, are refused, the
  // refusal is the answer.
  const ProxyCredentials saved =
      CredentialsSaved(core) ? ReadSavedCredentials(core) : ProxyCredentials{};
  return Check(target, host, port, saved);
}

bool IsSuccessKey(const std::string& key) { return key == kWorks; }

}  // namespace proxy
