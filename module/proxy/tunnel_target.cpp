/*
 * Splits a target text into host and port, and decides which host texts are acceptable.
 * ParseTunnelTarget peels the text from the front: the scheme sets the default port, the path is
 * cut off, then the host is separated from its port. The host must pass the character checks
 * before a result is returned, so spaces, line breaks and '@' make the parse fail.
 */
#include "proxy/tunnel_target.h"

#include <algorithm>
#include <cctype>

namespace proxy {
namespace {

constexpr std::uint16_t kHttpsPort = 443;
constexpr std::uint16_t kHttpPort = 80;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char may have.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Leading decimal digits; none give 0, more than 65535 nullopt.
std::optional<std::uint16_t> LeadingPort(std::string_view text) {
  // The range is tested after each digit, so the value never passes 655359 and cannot overflow.
  // "8080x" gives 8080, "x" gives 0 and "65536" gives nullopt.
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool IsIPv6Literal(std::string_view host) {
  return host.find(':') != std::string_view::npos &&
         std::all_of(host.begin(), host.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
         });
}

bool IsSafeHostName(std::string_view host) {
  if (host.empty()) return false;
  if (IsIPv6Literal(host)) return true;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

std::string UrlHost(const std::string& host) {
  return IsIPv6Literal(host) ? "[" + host + "]" : host;
}

std::optional<TunnelTarget> ParseTunnelTarget(std::string_view target) {
  std::uint16_t defaultPort = kHttpPort;
  if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos) {
    if (StartsWithIgnoringCase(target, "https://")) defaultPort = kHttpsPort;
    target.remove_prefix(scheme + 3);
  }
  // Cut before the search for a colon, so that "host/a:b" gives "host" without a port.
  target = target.substr(0, target.find_first_of("/?#"));

  TunnelTarget result;
  std::string_view portText;
  bool portGiven = false;
  if (!target.empty() && target.front() == '[') {
    const std::size_t closing = target.find(']');
    if (closing == std::string_view::npos) return std::nullopt;
    result.host = std::string(target.substr(1, closing - 1));
    const std::string_view after = target.substr(closing + 1);
    if (!after.empty()) {
      // After the closing bracket just a port may follow: "[::1]:8080" parses, "[::1]x" does not.
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
      portGiven = true;
    }
    if (!IsIPv6Literal(result.host)) return std::nullopt;
  } else {
    const std::size_t colon = target.find(':');
    result.host = std::string(target.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = target.substr(colon + 1);
      portGiven = true;
    }
    if (IsIPv6Literal(result.host) || !IsSafeHostName(result.host)) return std::nullopt;
  }
  // "host" takes the default port, but "host:" counts as having a port and gives 0.
  if (!portGiven) {
    result.port = defaultPort;
    return result;
  }
  const std::optional<std::uint16_t> port = LeadingPort(portText);
  if (!port) return std::nullopt;
  result.port = *port;
  return result;
}

}  // namespace proxy
