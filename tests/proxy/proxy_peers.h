// The proxies the proxy tests run against: real tinyproxy and squid
// instances on 127.0.0.1, started by ctest fixtures (proxy_peer.cpp) before
// the tests and stopped after them. A test finds a running peer's port in
// the peers' state folder of the build tree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace proxy_test {

// The credentials every peer with authentication accepts.
inline constexpr char kPeerUser[] = "alice";
inline constexpr char kPeerPassword[] = "s3cret";

enum class Peer {
  kTinyproxyOpen,   // no authentication
  kTinyproxyBasic,  // Basic; wrong credentials get 401
  kSquidBasic,      // Basic; wrong credentials get 407
  kSquidDigest,
  kSquidNtlm,  // squid's fake NTLM helper: any user and password pass
};

inline constexpr std::array<Peer, 5> kAllPeers = {Peer::kTinyproxyOpen, Peer::kTinyproxyBasic,
                                                  Peer::kSquidBasic, Peer::kSquidDigest,
                                                  Peer::kSquidNtlm};

std::string_view PeerName(Peer peer);
std::optional<Peer> PeerNamed(std::string_view name);
bool IsSquid(Peer peer);

// <state folder>/<peer name>/: the peer's configuration, logs, "port" and "pid".
std::string PeerFolder(Peer peer);
// The port of the running peer; fails the current test when it is not running.
std::uint16_t PeerPort(Peer peer);
// squid's access log: one line per request, with "CONNECT host:port".
std::string SquidAccessLog(Peer peer);
// Whether `text` turns up in squid's access log, which squid writes when a
// transaction has ended, a moment after the client saw the answer; gives up
// after a few seconds.
bool SquidLogShows(Peer peer, const std::string& text);

}  // namespace proxy_test
