#include "proxy/ie_proxy_info.h"

#include <QApplication>
#include <optional>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "os/system_proxy.h"
#include "proxy/proxy_auth_check.h"
#include "proxy/saved_proxy_credentials.h"
#include "proxy/set_ie_proxy_auth_dlg.h"
#include "ui/runtime.h"

namespace {

using proxy::ProxyCredentials;

os::SystemProxySettings ReadSystemProxy(const std::wstring& url) {
  return os::QuerySystemProxy(CStrConv::unicode_2_utf8(url));
}

// Stops at the first character that is no digit: "8080 https=s:443" gives 8080, and text without a
// leading digit gives 0. The result is cut to 16 bits, so "65537" gives 1.
unsigned short LeadingPort(std::wstring_view text) {
  unsigned long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    // Bounds value however many digits follow. Where unsigned long has 32 bits this is never true,
    // and the arithmetic wraps, which is defined for unsigned types.
    if (value > 0xFFFFFFFFul) break;  // far beyond any port; only the low bits count
    value = value * 10 + static_cast<unsigned long>(c - L'0');
  }
  return static_cast<unsigned short>(value);
}

// The check's result, except that a proxy which answers the CONNECT with a
// refusal other than 407/401 has taken the credentials (or needs none): only
// the target is out of its reach, which no other credentials would change.
int Check(const std::wstring& url, const std::wstring& host, unsigned short port,
          const ProxyCredentials& credentials) {
  CNVProxyAuthCheck check;
  const int result = check.Check(url, host, port, credentials.user, credentials.password);
  // A proxy answering 403, for example, makes Check return kFailed; counted as success here, it
  // lets QueryProxy report the proxy instead of giving up.
  if (check.outcome() == proxy::TunnelOutcome::kTunnelRefused) return CNVProxyAuthCheck::kSucceeded;
  return result;
}

// Why the dialog is back, from the last check.
std::string RetryReasonKey(int checkResult) {
  switch (checkResult) {
    case CNVProxyAuthCheck::kCredentialsRefused:
      return "Proxy_Auth_Retry_Refused";
    case CNVProxyAuthCheck::kNoAnswer:
      return "Proxy_Auth_Retry_No_Answer";
    default:
      return "Proxy_Auth_Retry_Unreachable";
  }
}

// nullopt when the user cancels, or when there is no display to ask on.
std::optional<ProxyCredentials> AskForCredentials(qlm::IAppCore* core, const std::wstring& address,
                                                  const std::string& reasonKey,
                                                  const std::optional<std::wstring>& refusedUser) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    QLMFunction::WriteLog(1,
                          L"CIEProxyInfo: no display to ask for the proxy credentials on; "
                          L"taken as cancelled.");
    return std::nullopt;
  }
  CNVSetIEProxyAuthDlg dialog(core, address, reasonKey, refusedUser);
  if (dialog.DoModal() != ui::kResultOk) return std::nullopt;
  return ProxyCredentials{dialog.user(), dialog.password()};
}

}  // namespace

// Looks only for a non-empty list and does not parse it, so a SOCKS-only list gives true here
// although QueryProxy returns kSocksOnly for it.
bool CIEProxyInfo::IsEnabled(const std::wstring& url) const {
  const os::SystemProxySettings settings = ReadSystemProxy(url);
  return settings.accessType != os::kProxyAccessDirect && !settings.list.empty();
}

int CIEProxyInfo::ParseProxyList(const std::wstring& list, std::wstring& host,
                                 unsigned short& port) {
  host.clear();
  port = 0;
  if (list.empty()) return kNoProxy;
  std::wstring text = list;
  // An http= entry wins wherever it stands: "ftp=f:21 http=h:80 https=s:443" is cut to "http=h:80"
  // and then to "h:80". "https=" does not match, as its s comes before the equals sign.
  const std::size_t http = text.find(L"http=");
  if (http == std::wstring::npos) {
    // Tested only when there is no http= entry, so a list with both still yields the HTTP proxy.
    if (text.find(L"socks=") != std::wstring::npos) return kSocksOnly;
  } else {
    text = text.substr(http);
    text = text.substr(0, text.find(L' '));
    for (std::size_t at; (at = text.find(L"http=")) != std::wstring::npos;) text.erase(at, 5);
  }
  std::size_t colon = text.find(L':');
  std::size_t hostStart = 0;
  std::size_t hostEnd = colon;
  // A bracketed IPv6 host: its colons are not the port's.
  if (!text.empty() && text.front() == L'[') {
    // For "[::1]:3128" closing is 4 and colon becomes 5, which gives host "::1" and port 3128. A
    // bracketed host without a port is unparsable.
    const std::size_t closing = text.find(L']');
    if (closing == std::wstring::npos || closing + 1 >= text.size() || text[closing + 1] != L':')
      return kUnparsable;
    hostStart = 1;
    hostEnd = closing;
    colon = closing + 1;
  }
  // Rejects an empty host too: ":80" has its colon at 0, and "[]:80" has hostEnd equal to
  // hostStart.
  if (colon == std::wstring::npos || colon == 0 || hostEnd <= hostStart) return kUnparsable;
  host = text.substr(hostStart, hostEnd - hostStart);
  port = LeadingPort(std::wstring_view(text).substr(colon + 1));
  return kFound;
}

int CIEProxyInfo::QueryProxy(const std::wstring& url, std::wstring& host, unsigned short& port,
                             std::wstring& user, std::wstring& password) {
  host.clear();
  port = 0;
  user.clear();
  password.clear();
  const os::SystemProxySettings settings = ReadSystemProxy(url);
  if (settings.accessType == os::kProxyAccessDirect || settings.list.empty()) return kNoProxy;
  std::wstring proxyHost;
  unsigned short proxyPort = 0;
  if (const int parsed =
          ParseProxyList(CStrConv::utf8_2_unicode(settings.list), proxyHost, proxyPort);
      parsed != kFound)
    return parsed;
  const std::wstring address =
      (proxyHost.find(L':') != std::wstring::npos ? L"[" + proxyHost + L"]" : proxyHost) + L":" +
      std::to_wstring(proxyPort);
  const auto found = [&](const ProxyCredentials& accepted) {
    host = proxyHost;
    port = proxyPort;
    user = accepted.user;
    password = accepted.password;
    return kFound;
  };

  // The user is asked only when the proxy asks for credentials: first the
  // saved ones, or none at all.
  const bool saved = proxy::CredentialsSaved(core_);
  const ProxyCredentials first = saved ? proxy::ReadSavedCredentials(core_) : ProxyCredentials{};
  int result = Check(url, proxyHost, proxyPort, first);
  if (result == CNVProxyAuthCheck::kSucceeded) return found(first);
  if (result != CNVProxyAuthCheck::kCredentialsRefused) return result;

  std::string reasonKey = saved ? RetryReasonKey(result) : std::string();
  // After a refusal the user name stays; only the password is asked again.
  std::optional<std::wstring> refusedUser =
      saved ? std::optional<std::wstring>(first.user) : std::nullopt;
  for (;;) {
    const std::optional<ProxyCredentials> typed =
        AskForCredentials(core_, address, reasonKey, refusedUser);
    if (!typed) return kCancelled;
    result = Check(url, proxyHost, proxyPort, *typed);
    if (result == CNVProxyAuthCheck::kSucceeded) return found(*typed);
    reasonKey = RetryReasonKey(result);
    refusedUser = typed->user;
  }
}
