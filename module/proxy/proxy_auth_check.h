// Can a tunnel be opened through an HTTP proxy to a target with these
// credentials? One Check per object. It blocks the calling (UI) thread for at
// most kBudget: the network work runs on a worker thread (see
// proxy_auth_check_thread.h) that the caller never waits for beyond that.
#pragma once

#include <chrono>
#include <string>

#include "proxy/proxy_resolver.h"
#include "proxy/tunnel_outcome.h"

class CNVProxyAuthCheck {
 public:
  enum Result : int {
    kSucceeded = 0,
    kCredentialsRefused = -2,
    kFailed = -3,
    kNoAnswer = -10,  // no outcome within the budget
  };
  static constexpr std::chrono::milliseconds kBudget{3000};

  // `resolver` looks up the proxy's name on the worker.
  explicit CNVProxyAuthCheck(proxy::ProxyResolver resolver = proxy::SystemResolver());
  virtual ~CNVProxyAuthCheck();
  CNVProxyAuthCheck(const CNVProxyAuthCheck&) = delete;
  CNVProxyAuthCheck& operator=(const CNVProxyAuthCheck&) = delete;

  // `target`: "[scheme://]host[:port]" (see tunnel_target.h); only the low
  // 16 bits of `proxyPort` count. A proxy that needs no credentials lets the
  // tunnel through whatever is given.
  int Check(const std::wstring& target, const std::wstring& proxyHost, int proxyPort,
            const std::wstring& user, const std::wstring& password);

  // The step the last Check ended at; kPending when the proxy gave no answer
  // in time.
  proxy::TunnelOutcome outcome() const { return outcome_; }

 private:
  proxy::ProxyResolver resolver_;
  proxy::TunnelOutcome outcome_ = proxy::TunnelOutcome::kPending;
};
