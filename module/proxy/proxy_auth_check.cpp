/*
 * Runs one tunnel attempt on a worker thread and reduces its outcome to a result code. Check hands
 * the worker UTF-8 copies of the texts, waits for at most kBudget and then tells it to quit,
 * whether or not it has finished. The detailed outcome stays in outcome_ for callers that need
 * more than the code.
 */
#include "proxy/proxy_auth_check.h"

#include <utility>

#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "proxy/proxy_auth_check_thread.h"

namespace {

int ResultOf(proxy::TunnelOutcome outcome) {
  switch (outcome) {
    // Still pending after the wait means that the budget ran out.
    case proxy::TunnelOutcome::kPending:
      return CNVProxyAuthCheck::kNoAnswer;
    case proxy::TunnelOutcome::kTunnelUp:
      return CNVProxyAuthCheck::kSucceeded;
    case proxy::TunnelOutcome::kCredentialsRefused:
      return CNVProxyAuthCheck::kCredentialsRefused;
    // A refused tunnel, a failed name lookup and a failed connection all end here; outcome() tells
    // them apart.
    default:
      return CNVProxyAuthCheck::kFailed;
  }
}

}  // namespace

CNVProxyAuthCheck::CNVProxyAuthCheck(proxy::ProxyResolver resolver)
    : resolver_(std::move(resolver)) {}

CNVProxyAuthCheck::~CNVProxyAuthCheck() = default;

int CNVProxyAuthCheck::Check(const std::wstring& target, const std::wstring& proxyHost,
                             int proxyPort, const std::wstring& user,
                             const std::wstring& password) {
  std::string password8 = CStrConv::unicode_2_utf8(password);
  std::shared_ptr<CNVProxyAuthCheckThread> worker = CNVProxyAuthCheckThread::Create(
      CStrConv::unicode_2_utf8(target), CStrConv::unicode_2_utf8(proxyHost),
      static_cast<std::uint16_t>(proxyPort), CStrConv::unicode_2_utf8(user), password8, resolver_);
  // Create takes its strings by value, so the worker has its own copy and this one can go before
  // the attempt starts.
  common::SecureWipe(password8);
  worker->Start(CNVProxyAuthCheckThread::kMessageStartAttempt);
  outcome_ = worker->WaitForOutcome(kBudget);
  // A worker still busy gives up at its next chance and goes by itself.
  worker->Quit();
  return ResultOf(outcome_);
}
