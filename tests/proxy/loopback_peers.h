// Plain sockets on 127.0.0.1 for the proxy tests: a listener that the kernel
// completes connections to without anyone answering (a tunnel's target, or a
// proxy that accepts and never says a word), a proxy of the test's own that
// offers the authentication schemes it is told to, and a port nothing
// listens on.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// An HTTP proxy on its own thread that answers every CONNECT without the
// accepted credentials with 407 and one Proxy-Authenticate header for each
// of `challenges` ("Negotiate", "Basic realm=\"x\""), and a CONNECT whose
// Proxy-Authorization is `accepted` with 200 (a tunnel to nowhere). It
// keeps every Proxy-Authorization it was sent, and the name of every header
// line of every request (lower case).
class ChallengingProxy {
 public:
  ChallengingProxy(std::vector<std::string> challenges, std::string accepted);
  ~ChallengingProxy();
  ChallengingProxy(const ChallengingProxy&) = delete;
  ChallengingProxy& operator=(const ChallengingProxy&) = delete;

  std::uint16_t port() const { return port_; }
  std::vector<std::string> Authorizations() const;
  std::vector<std::string> HeaderNames() const;
  int Requests() const;

 private:
  void Serve();
  // Answers the requests of one connection until it closes.
  void Converse(int connection);
  // False when `connection` closed or the proxy is stopping first.
  bool WaitForInput(int connection);

  const std::vector<std::string> challenges_;
  const std::string accepted_;
  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> authorizations_;
  std::vector<std::string> headerNames_;
  int requests_ = 0;
  std::thread thread_;
};

// A port of 127.0.0.1 that was free a moment ago.
std::uint16_t ClosedPort();

}  // namespace proxy_test
