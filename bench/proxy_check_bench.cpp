// The live proxy check on loopback: how long Check takes to tell a success,
// a refusal of the credentials and a port nothing listens on, through a real
// tinyproxy (Basic) started here on a free 127.0.0.1 port, each against the
// same CONNECT made with libcurl alone, in turn. The budget of one check is
// 3000 ms; each of these should take at most twice the bare CONNECT.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_folders.h"
#include "interleaved.h"
#include "proxy/proxy_auth_check.h"
#include "proxy/proxy_auth_check_thread.h"

namespace {

namespace fs = std::filesystem;

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A listening socket: the kernel completes connections to it, which is all
// a tunnel's target needs to be.
struct Listener {
  Listener() {
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 1024);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
  // Closes what the proxy left queued, so the backlog never fills.
  void Drain() {
    for (int s; (s = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) close(s);
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  std::uint16_t port = 0;
};

bool Accepts(std::uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

class Tinyproxy {
 public:
  Tinyproxy() {
    port_ = Listener().port;  // free again once the listener is gone
    folder_ = qlm_bench::MakeScratchFolder("qlm-proxy-bench");
    const fs::path config = folder_ / "tinyproxy.conf";
    std::ofstream(config) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
                          << "MaxClients 200\nLogLevel Error\nLogFile \""
                          << (folder_ / "tinyproxy.log").string() << "\"\nBasicAuth alice s3cret\n";
    pid_ = fork();
    if (pid_ == 0) {
      execlp("tinyproxy", "tinyproxy", "-d", "-c", config.c_str(), nullptr);
      _exit(127);
    }
    for (int i = 0; i < 500 && !Accepts(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Tinyproxy() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    fs::remove_all(folder_);
  }
  std::uint16_t port() const { return port_; }

 private:
  fs::path folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

Tinyproxy& Proxy() {
  static Tinyproxy proxy;
  return proxy;
}

// The same CONNECT with libcurl alone, with the options the check gives the
// library (protocols, proxy type, authentication schemes, time limit): the
// floor under the check's worker, name lookup, progress callback and
// outcome. true when the tunnel came up.
bool BareCurlConnect(const std::string& target, std::uint16_t proxyPort, const char* password) {
  CURL* h = curl_easy_init();
  const std::string url = "http://" + target + "/";
  const std::string proxy = "http://127.0.0.1:" + std::to_string(proxyPort);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, "alice");
  curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, password);
  curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(CNVProxyAuthCheckThread::kAttemptLimit.count()));
  const bool up = curl_easy_perform(h) == CURLE_OK;
  curl_easy_cleanup(h);
  return up;
}

// The check and bare libcurl in turn, round by round, through the same proxy.
void Run(benchmark::State& state, std::uint16_t proxyPort, const char* password, int expected) {
  Listener target;
  const std::string to = "127.0.0.1:" + std::to_string(target.port);
  const std::wstring wideTo(to.begin(), to.end());
  const std::wstring widePassword(password, password + std::strlen(password));
  std::string failure;
  const std::vector<qlm_bench::Peer> peers = {
      {"check",
       [&] {
         CNVProxyAuthCheck check;
         const int result = check.Check(wideTo, L"127.0.0.1", proxyPort, L"alice", widePassword);
         if (result != expected) failure = "unexpected result " + std::to_string(result);
         target.Drain();
       }},
      {"curl",
       [&] {
         if (BareCurlConnect(to, proxyPort, password) !=
             (expected == CNVProxyAuthCheck::kSucceeded))
           failure = "bare libcurl disagrees";
         target.Drain();
       }},
  };
  qlm_bench::RunInterleaved(state, peers);
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void BM_Success(benchmark::State& state) {
  Run(state, Proxy().port(), "s3cret", CNVProxyAuthCheck::kSucceeded);
}
void BM_Refusal(benchmark::State& state) {
  Run(state, Proxy().port(), "wrong", CNVProxyAuthCheck::kCredentialsRefused);
}
void BM_ClosedPort(benchmark::State& state) {
  const std::uint16_t closed = Listener().port;  // free again once the listener is gone
  Run(state, closed, "s3cret", CNVProxyAuthCheck::kFailed);
}

BENCHMARK(BM_Success)->Name("proxy_check/success")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refusal)->Name("proxy_check/refusal")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClosedPort)
    ->Name("proxy_check/closed_port")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
