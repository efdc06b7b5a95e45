#include "os/system_proxy.h"

#include <proxy.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace os {
namespace {

struct ProxyEntry {
  std::string kind;  // "http" or "socks"; empty for direct
  std::string address;
};

std::string DefaultPort(const std::string& kind) { return kind == "http" ? "80" : "1080"; }

// "scheme://[user[:password]@]host[:port][/...]" as a list entry (an empty
// kind for direct); false for an answer the client cannot use.
bool ToEntry(std::string_view answer, ProxyEntry& entry) {
  const std::size_t schemeEnd = answer.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  const std::string_view scheme = answer.substr(0, schemeEnd);
  std::string_view rest = answer.substr(schemeEnd + 3);
  if (scheme == "direct") {
    entry = {};
    return true;
  }
  if (scheme == "http") {
    entry.kind = "http";
  } else if (scheme == "socks" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5") {
    entry.kind = "socks";
  } else {
    return false;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest = rest.substr(at + 1);
  // host[:port]; the host may be a bracketed IPv6 address.
  const std::size_t closing = rest.rfind(']');
  const std::size_t colon = rest.rfind(':');
  const bool portGiven =
      colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing);
  const std::string_view host = portGiven ? rest.substr(0, colon) : rest;
  std::string port(portGiven ? rest.substr(colon + 1) : std::string_view());
  // Only names, addresses and digits: the list text separates its entries
  // with spaces and its parts with '=' and ':'.
  const auto nameCharacter = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
           c == '[' || c == ']' || c == ':';
  };
  if (host.empty() || !std::all_of(host.begin(), host.end(), nameCharacter)) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (port.empty()) port = DefaultPort(entry.kind);
  entry.address = std::string(host) + ":" + port;
  return true;
}

}  // namespace

SystemProxySettings SystemProxyFromAnswers(const std::vector<std::string>& answers) {
  SystemProxySettings settings;
  for (const std::string& answer : answers) {
    ProxyEntry entry;
    if (!ToEntry(answer, entry)) continue;
    if (entry.kind.empty()) {
      // Direct before any proxy: the desktop wants no proxy for this URL.
      if (settings.list.empty()) return settings;
      break;
    }
    if (!settings.list.empty()) settings.list += ' ';
    settings.list += entry.kind + "=" + entry.address;
  }
  if (!settings.list.empty()) settings.accessType = kProxyAccessNamedProxy;
  return settings;
}

SystemProxySettings QuerySystemProxy(std::string_view url) {
  std::string full(url);
  if (full.find("://") == std::string::npos) full = "http://" + full;
  std::unique_ptr<pxProxyFactory, decltype(&px_proxy_factory_free)> factory(px_proxy_factory_new(),
                                                                            &px_proxy_factory_free);
  if (!factory) return {};
  char** proxies = px_proxy_factory_get_proxies(factory.get(), full.c_str());
  if (proxies == nullptr) return {};
  std::vector<std::string> answers;
  for (char** proxy = proxies; *proxy != nullptr; ++proxy) answers.emplace_back(*proxy);
  px_proxy_factory_free_proxies(proxies);
  return SystemProxyFromAnswers(answers);
}

}  // namespace os
