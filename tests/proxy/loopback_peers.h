// Plain sockets on 127.0.0.1 for the proxy tests: a listener that the kernel
// completes connections to without anyone answering (a tunnel's target, or a
// proxy that accepts and never says a word), and a port nothing listens on.
#pragma once

#include <cstdint>

namespace proxy_test {

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  // Takes the connections that arrived so far; how many there were.
  int TakeConnections();

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

// A port of 127.0.0.1 that was free a moment ago.
std::uint16_t ClosedPort();

}  // namespace proxy_test
