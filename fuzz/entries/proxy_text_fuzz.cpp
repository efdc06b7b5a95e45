// The proxy's text parsers over arbitrary text: the check's target (which
// goes into a CONNECT request line), the system proxy's list text, and
// libproxy's answers. Selector byte: which one.
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "os/system_proxy.h"
#include "proxy/ie_proxy_info.h"
#include "proxy/tunnel_target.h"

namespace qlm_fuzz {
namespace {

void TunnelTarget(std::string_view text) {
  const auto target = proxy::ParseTunnelTarget(text);
  if (!target) return;
  // Nothing but a plain name or address reaches the request line.
  FUZZ_CHECK(proxy::IsSafeHostName(target->host));
  for (char c : proxy::UrlHost(target->host))
    FUZZ_CHECK(c > ' ' && c != '@' && c != '/' && c != '?' && c != '#' && c != '%');
}

void ProxyList(std::string_view text) {
  std::wstring host = L"stale";
  unsigned short port = 1;
  const int result = CIEProxyInfo::ParseProxyList(CStrConv::utf8_2_unicode(text), host, port);
  FUZZ_CHECK(result == 0 || result == 2 || result == 3 || result == 4);
  FUZZ_CHECK(result == 0 ? !host.empty() : host.empty() && port == 0);
}

void LibproxyAnswers(std::string_view text) {
  std::vector<std::string> answers;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    answers.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const os::SystemProxySettings settings = os::SystemProxyFromAnswers(answers);
  FUZZ_CHECK(settings.list.empty() == (settings.accessType == os::kProxyAccessDirect));
  // Each entry "http=..." or "socks=...", one space between two.
  for (std::size_t start = 0; start < settings.list.size();) {
    const std::size_t end = std::min(settings.list.find(' ', start), settings.list.size());
    const std::string_view entry = std::string_view(settings.list).substr(start, end - start);
    FUZZ_CHECK(entry.starts_with("http=") || entry.starts_with("socks="));
    start = end + 1;
  }
}

}  // namespace

int FuzzProxyText(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.TakeByte() % 3) {
    case 0:
      TunnelTarget(input.bytes);
      break;
    case 1:
      ProxyList(input.bytes);
      break;
    default:
      LibproxyAnswers(input.bytes);
      break;
  }
  return 0;
}

}  // namespace qlm_fuzz
