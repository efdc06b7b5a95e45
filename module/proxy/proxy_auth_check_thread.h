// The worker of one proxy check: on its own thread, resolves the proxy's
// name, connects and asks the proxy for a tunnel with a CONNECT request,
// answering a Basic, Digest or NTLM challenge with the credentials.
//
// Ownership: the thread holds the worker until the attempt is over, so a
// caller that stops waiting (a name lookup can block far beyond the budget)
// just drops its reference; nothing the thread touches dies under it. The
// thread itself is the module's (check_workers.h), which its shutdown ends. The
// only value both sides read while the thread runs is the outcome (atomic);
// an outcome that comes after the caller left has no effect.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "proxy/proxy_resolver.h"
#include "proxy/tunnel_outcome.h"

class CNVProxyAuthCheckThread : public std::enable_shared_from_this<CNVProxyAuthCheckThread> {
 public:
  // The one message the worker handles: make the attempt.
  static constexpr int kMessageStartAttempt = 119;
  // The longest the attempt itself may take. Beyond the caller's budget, so
  // that "no answer in time" is the caller's finding; the caller's Quit
  // ends it sooner.
  static constexpr std::chrono::milliseconds kAttemptLimit{5000};

  // Texts are UTF-8. `target` as the check was given it.
  static std::shared_ptr<CNVProxyAuthCheckThread> Create(std::string target, std::string proxyHost,
                                                         std::uint16_t proxyPort, std::string user,
                                                         std::string password,
                                                         proxy::ProxyResolver resolver);
  ~CNVProxyAuthCheckThread();
  CNVProxyAuthCheckThread(const CNVProxyAuthCheckThread&) = delete;
  CNVProxyAuthCheckThread& operator=(const CNVProxyAuthCheckThread&) = delete;

  // Starts the thread with `message` as the message it handles (ids other
  // than kMessageStartAttempt are ignored). Once only.
  void Start(int message);
  // Asks the attempt to give up at its next chance; does not wait.
  void Quit() { quit_.store(true, std::memory_order_relaxed); }
  bool quitRequested() const { return quit_.load(std::memory_order_relaxed); }
  // Waits at most `timeout` for the outcome; kPending when none came.
  proxy::TunnelOutcome WaitForOutcome(std::chrono::milliseconds timeout);
  proxy::TunnelOutcome outcome() const {
    return static_cast<proxy::TunnelOutcome>(outcome_.load(std::memory_order_acquire));
  }

  // Workers of this process whose thread has not finished yet.
  static int RunningCount();

 private:
  CNVProxyAuthCheckThread(std::string target, std::string proxyHost, std::uint16_t proxyPort,
                          std::string user, std::string password, proxy::ProxyResolver resolver);

  void OnMessage(int id);
  // The outcome, or none when the attempt gave up on a quit request.
  std::optional<proxy::TunnelOutcome> Attempt();
  void Settle(proxy::TunnelOutcome outcome);

  const std::string target_;
  const std::string proxyHost_;
  const std::uint16_t proxyPort_;
  std::string user_;
  std::string password_;
  const proxy::ProxyResolver resolver_;

  std::atomic<int> outcome_{0};
  std::atomic<bool> quit_{false};
  // Not a semaphore: its timed wait polls with growing sleeps, which cost a
  // quick check more than the attempt itself.
  std::mutex settleMutex_;
  std::condition_variable settledSignal_;
  bool settled_ = false;
};
