#include "proxy/loopback_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace proxy_test {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

std::uint16_t BoundPort(int s) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackListener::LoopbackListener() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address = Loopback(0);
  // If bind or listen fails, port_ stays 0, which a caller can tell from a real port.
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      listen(socket_, 64) == 0) {
    // TakeConnections relies on this: accept returns -1 once the backlog is empty, which ends its
    // loop. On a blocking socket it would wait there for another connection.
    fcntl(socket_, F_SETFL, O_NONBLOCK);
    port_ = BoundPort(socket_);
  }
}

LoopbackListener::~LoopbackListener() { close(socket_); }

int LoopbackListener::TakeConnections() {
  int count = 0;
  for (int s; (s = accept(socket_, nullptr, nullptr)) >= 0; ++count) close(s);
  return count;
}

std::uint16_t ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  std::uint16_t port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port = BoundPort(s);
  // The port is bound but never listened on, and closing the socket frees it. Another process
  // could take it later, so it should be used soon.
  close(s);
  return port;
}

}  // namespace proxy_test
