#include "proxy/proxy_auth_check_thread.h"

#include <curl/curl.h>

#include <utility>
#include <vector>

#include "common/control_characters.h"
#include "common/secure_wipe.h"
#include "proxy/check_workers.h"
#include "proxy/curl_library.h"
#include "proxy/tunnel_target.h"

namespace {

using proxy::TunnelOutcome;

// HTTP answers by which a proxy asks for (other) credentials; some proxies
// answer a CONNECT with 401 instead of 407.
constexpr long kProxyAuthRequired = 407;
constexpr long kUnauthorized = 401;

struct CurlHandle {
  explicit CurlHandle(const proxy::CurlLibrary& curl) : curl(curl), handle(curl.easyInit()) {}
  ~CurlHandle() {
    if (handle != nullptr) curl.easyCleanup(handle);
  }
  const proxy::CurlLibrary& curl;
  CURL* handle;
};

struct CurlList {
  explicit CurlList(const proxy::CurlLibrary& curl) : curl(curl) {}
  ~CurlList() { curl.slistFreeAll(list); }
  const proxy::CurlLibrary& curl;
  curl_slist* list = nullptr;
};

int OnProgress(void* worker, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const CNVProxyAuthCheckThread*>(worker)->quitRequested() ? 1 : 0;
}

// Told by the proxy's answer to the CONNECT when there was one, so a refusal
// is never mistaken for a network failure or the other way round.
TunnelOutcome Classify(CURLcode code, long connectAnswer) {
  if (code == CURLE_OK) return TunnelOutcome::kTunnelUp;
  if (connectAnswer == kProxyAuthRequired || connectAnswer == kUnauthorized)
    return TunnelOutcome::kCredentialsRefused;
  if (connectAnswer != 0) return TunnelOutcome::kTunnelRefused;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TunnelOutcome::kNameLookupFailed;
    case CURLE_COULDNT_CONNECT:
      return TunnelOutcome::kConnectionFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return TunnelOutcome::kNoAnswer;
    default:
      return TunnelOutcome::kFailed;
  }
}

}  // namespace

std::shared_ptr<CNVProxyAuthCheckThread> CNVProxyAuthCheckThread::Create(
    std::string target, std::string proxyHost, std::uint16_t proxyPort, std::string user,
    std::string password, proxy::ProxyResolver resolver) {
  return std::shared_ptr<CNVProxyAuthCheckThread>(
      new CNVProxyAuthCheckThread(std::move(target), std::move(proxyHost), proxyPort,
                                  std::move(user), std::move(password), std::move(resolver)));
}

CNVProxyAuthCheckThread::CNVProxyAuthCheckThread(std::string target, std::string proxyHost,
                                                 std::uint16_t proxyPort, std::string user,
                                                 std::string password,
                                                 proxy::ProxyResolver resolver)
    : target_(std::move(target)),
      proxyHost_(std::move(proxyHost)),
      proxyPort_(proxyPort),
      user_(std::move(user)),
      password_(std::move(password)),
      resolver_(std::move(resolver)) {}

CNVProxyAuthCheckThread::~CNVProxyAuthCheckThread() { common::SecureWipe(password_); }

void CNVProxyAuthCheckThread::Start(int message) {
  // The caller never waits for a thread that may be stuck in a name lookup;
  // the thread's reference keeps the worker alive meanwhile.
  proxy::StartCheckWorker([worker = shared_from_this(), message] { worker->OnMessage(message); });
}

int CNVProxyAuthCheckThread::RunningCount() { return proxy::RunningCheckWorkers(); }

proxy::TunnelOutcome CNVProxyAuthCheckThread::WaitForOutcome(std::chrono::milliseconds timeout) {
  std::unique_lock lock(settleMutex_);
  settledSignal_.wait_for(lock, timeout, [this] { return settled_; });
  return outcome();
}

void CNVProxyAuthCheckThread::OnMessage(int id) {
  if (id != kMessageStartAttempt) return;
  // Settled only once the transfer's objects are gone, so the caller never
  // sees an outcome while the attempt still works inside the libraries.
  if (const std::optional<TunnelOutcome> outcome = Attempt()) Settle(*outcome);
}

void CNVProxyAuthCheckThread::Settle(TunnelOutcome outcome) {
  outcome_.store(static_cast<int>(outcome), std::memory_order_release);
  {
    const std::lock_guard lock(settleMutex_);
    settled_ = true;
  }
  settledSignal_.notify_all();
}

std::optional<proxy::TunnelOutcome> CNVProxyAuthCheckThread::Attempt() {
  const std::optional<proxy::TunnelTarget> target = proxy::ParseTunnelTarget(target_);
  if (!target || !proxy::IsSafeHostName(proxyHost_)) return TunnelOutcome::kFailed;
  // The last step before the transfer library: whoever let them through,
  // credentials that would break the request's lines never go out.
  if (common::FindControlCharacter(user_) != std::string::npos ||
      common::FindControlCharacter(password_) != std::string::npos)
    return TunnelOutcome::kFailed;

  // The proxy's name is looked up here, not by the transfer, so that a test
  // can stand in a resolver that never answers.
  const std::string port = std::to_string(proxyPort_);
  const proxy::CurlLibrary* library = proxy::Curl();
  if (library == nullptr) return TunnelOutcome::kFailed;
  CurlList resolved(*library);
  if (!proxy::IsIPv6Literal(proxyHost_)) {
    const std::vector<std::string> addresses = resolver_(proxyHost_);
    if (quitRequested()) return std::nullopt;
    if (addresses.empty()) return TunnelOutcome::kNameLookupFailed;
    std::string entry = proxyHost_ + ":" + port + ":";
    for (std::size_t i = 0; i < addresses.size(); ++i)
      entry += (i > 0 ? "," : "") + proxy::UrlHost(addresses[i]);
    resolved.list = library->slistAppend(nullptr, entry.c_str());
  }

  CurlHandle curl(*library);
  if (curl.handle == nullptr) return TunnelOutcome::kFailed;
  CURL* h = curl.handle;
  const std::string url =
      "http://" + proxy::UrlHost(target->host) + ":" + std::to_string(target->port) + "/";
  const std::string proxyUrl = "http://" + proxy::UrlHost(proxyHost_) + ":" + port;
  library->easySetopt(h, CURLOPT_URL, url.c_str());
  library->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http");
  // The tunnel only: CONNECT, and nothing sent through it.
  library->easySetopt(h, CURLOPT_CONNECT_ONLY, 1L);
  library->easySetopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
  library->easySetopt(h, CURLOPT_PROXY, proxyUrl.c_str());
  library->easySetopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  // The proxy under test is used whatever no_proxy says.
  library->easySetopt(h, CURLOPT_NOPROXY, "");
  if (resolved.list != nullptr) library->easySetopt(h, CURLOPT_RESOLVE, resolved.list);
  if (!user_.empty() || !password_.empty()) {
    library->easySetopt(h, CURLOPT_PROXYUSERNAME, user_.c_str());
    library->easySetopt(h, CURLOPT_PROXYPASSWORD, password_.c_str());
    // Never Negotiate: it would hand the desktop's Kerberos ticket to any proxy.
    library->easySetopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM);
  }
  library->easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  library->easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(kAttemptLimit.count()));
  library->easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  library->easySetopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  library->easySetopt(h, CURLOPT_XFERINFODATA, this);

  const CURLcode code = library->easyPerform(h);
  if (code == CURLE_ABORTED_BY_CALLBACK) return std::nullopt;
  long connectAnswer = 0;
  library->easyGetinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectAnswer);
  return Classify(code, connectAnswer);
}
