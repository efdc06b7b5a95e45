// Where a proxy check opens its tunnel to, and the host names it lets into
// the request line: only plain names and address literals, so that no text
// can change what the CONNECT request asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace proxy {

struct TunnelTarget {
  std::string host;  // without brackets
  std::uint16_t port = 0;
};

// "[scheme://]host[:port][/...]": any scheme is dropped; without a port
// "https://" gives 443 and anything else 80; a port text that is not a
// number gives 0 (as the client always did). A host may be a bracketed IPv6
// address. nullopt for an empty or unsafe host or a port above 65535.
std::optional<TunnelTarget> ParseTunnelTarget(std::string_view target);

// Letters, digits, '.', '-' and '_', or an IPv6 literal (hex digits, ':',
// '.'), not empty.
bool IsSafeHostName(std::string_view host);
bool IsIPv6Literal(std::string_view host);
// The host as it stands before ":port" in a URL: IPv6 in brackets.
std::string UrlHost(const std::string& host);

}  // namespace proxy
