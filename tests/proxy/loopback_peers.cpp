/*
 * Gives tests loopback sockets to talk to, each on a port the kernel picks and the code reads back
 * after the bind. The listener only queues connections until a test collects them. The proxy
 * accepts on a thread of its own, one connection at a time, and splits what it reads into requests
 * to record and answer. That thread and the test share the records under a mutex, and an atomic
 * flag ends the thread's waits so the destructor can join it.
 */
#include "proxy/loopback_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <utility>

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
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      listen(socket_, 64) == 0) {
    // Lets the accept in TakeConnections return -1 once the queue is empty; a blocking socket
    // would hang the count there.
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

ChallengingProxy::ChallengingProxy(std::vector<std::string> challenges, std::string accepted)
    : challenges_(std::move(challenges)),
      accepted_(std::move(accepted)),
      socket_(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address = Loopback(0);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      listen(socket_, 8) == 0) {
    port_ = BoundPort(socket_);
    // Started last, once the socket listens and port_ is set, as Serve polls the socket at once.
    // If bind or listen fails, there is no thread and port_ stays 0.
    thread_ = std::thread([this] { Serve(); });
  }
}

ChallengingProxy::~ChallengingProxy() {
  stopping_ = true;
  // Joined before the socket closes, since Serve still polls and accepts on it. WaitForInput looks
  // at stopping_ again every 20 ms.
  if (thread_.joinable()) thread_.join();
  close(socket_);
}

std::vector<std::string> ChallengingProxy::Authorizations() const {
  std::lock_guard lock(mutex_);
  return authorizations_;
}

std::vector<std::string> ChallengingProxy::HeaderNames() const {
  std::lock_guard lock(mutex_);
  return headerNames_;
}

int ChallengingProxy::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool ChallengingProxy::WaitForInput(int connection) {
  pollfd watched{connection, POLLIN, 0};
  while (!stopping_) {
    // A peer that hangs up also makes poll return a positive count; Converse then learns of the
    // end from read giving 0.
    if (poll(&watched, 1, 20) > 0) return true;
  }
  return false;
}

void ChallengingProxy::Serve() {
  while (!stopping_) {
    if (!WaitForInput(socket_)) return;
    const int connection = accept(socket_, nullptr, nullptr);
    if (connection < 0) continue;
    Converse(connection);
    close(connection);
  }
}

void ChallengingProxy::Converse(int connection) {
  std::string received;
  while (WaitForInput(connection)) {
    char chunk[4096];
    const ssize_t got = read(connection, chunk, sizeof chunk);
    if (got <= 0) return;
    received.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = received.find("\r\n\r\n")) != std::string::npos;) {
      // Keeps the CRLF of the last header line, which the line loop below needs to find that line.
      // The erase drops the blank line too, and bytes after it stay for the next request.
      const std::string request = received.substr(0, end + 2);
      received.erase(0, end + 4);
      bool accepted = false;
      {
        std::lock_guard lock(mutex_);
        ++requests_;
      }
      // The request line first, then the header lines.
      for (std::size_t at = request.find("\r\n") + 2, next;
           (next = request.find("\r\n", at)) != std::string::npos; at = next + 2) {
        std::string line = request.substr(at, next - at);
        std::string headerName = line.substr(0, line.find(':'));
        for (char& c : headerName)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        {
          std::lock_guard lock(mutex_);
          headerNames_.push_back(headerName);
        }
        constexpr std::string_view kName = "proxy-authorization:";
        if (line.size() < kName.size()) continue;
        std::string name = line.substr(0, kName.size());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != kName) continue;
        std::string value = line.substr(line.find_first_not_of(' ', kName.size()));
        // One matching value among several headers is enough; the comparison is exact, scheme word
        // included.
        accepted = accepted || value == accepted_;
        std::lock_guard lock(mutex_);
        authorizations_.push_back(std::move(value));
      }
      std::string answer;
      if (accepted) {
        answer = "HTTP/1.1 200 Connection established\r\n\r\n";
      } else {
        answer = "HTTP/1.1 407 Proxy Authentication Required\r\n";
        for (const std::string& challenge : challenges_)
          answer += "Proxy-Authenticate: " + challenge + "\r\n";
        answer += "Content-Length: 0\r\n\r\n";
      }
      if (write(connection, answer.data(), answer.size()) < 0) return;
    }
  }
}

std::uint16_t ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  std::uint16_t port = 0;
  // Bound but never listened on, so a connect there is refused. The result is 0 when the bind
  // fails.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port = BoundPort(s);
  close(s);
  return port;
}

}  // namespace proxy_test
