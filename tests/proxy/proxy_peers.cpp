/*
 * Maps each peer to its name and folder, and reads the state that the running peers leave there.
 * The name is the key to the rest: the folder path is built from it and the squid test looks at
 * its first five letters. Files are read afresh on each call, and a missing one reads as empty
 * text.
 */
#include "proxy/proxy_peers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace proxy_test {
namespace {

// Indexed by the enum's value, so the order must match Peer.
constexpr std::array<std::string_view, 5> kNames = {"tinyproxy-open", "tinyproxy-basic",
                                                    "squid-basic", "squid-digest", "squid-ntlm"};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string_view PeerName(Peer peer) { return kNames[static_cast<std::size_t>(peer)]; }

std::optional<Peer> PeerNamed(std::string_view name) {
  for (Peer peer : kAllPeers)
    if (PeerName(peer) == name) return peer;
  return std::nullopt;
}

bool IsSquid(Peer peer) { return PeerName(peer).substr(0, 5) == "squid"; }

std::string PeerFolder(Peer peer) {
  return std::string(QLM_PROXY_PEER_DIR) + "/" + std::string(PeerName(peer)) + "/";
}

std::uint16_t PeerPort(Peer peer) {
  // A missing file gives 0, which fails the expectation but still returns.
  const int port = std::atoi(ReadText(PeerFolder(peer) + "port").c_str());
  EXPECT_GT(port, 0) << PeerName(peer) << " is not running (its ctest fixture starts it)";
  return static_cast<std::uint16_t>(port);
}

std::string SquidAccessLog(Peer peer) { return ReadText(PeerFolder(peer) + "access.log"); }

bool SquidLogShows(Peer peer, const std::string& text) {
  // 500 rounds of 10 ms: about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (SquidAccessLog(peer).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace proxy_test
