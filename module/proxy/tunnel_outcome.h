// What one attempt to open a tunnel through a proxy came to. The check turns
// it into its result code; the Proxy page tells the user which step failed.
#pragma once

namespace proxy {

enum class TunnelOutcome : int {
  kPending = 0,  // no answer (yet): after the budget, the proxy never answered in time
  kTunnelUp = 1,
  kCredentialsRefused = -2,  // the proxy answered the CONNECT with 407 (or 401)
  kFailed = -3,  // a target, proxy name or credentials that cannot be used, or any other failure
  kNameLookupFailed = -4,  // the proxy's name is not known
  kConnectionFailed = -5,  // nothing accepts connections at the proxy's address
  kTunnelRefused = -6,     // the proxy refused the tunnel for another reason (403, 503, ...)
  kNoAnswer = -7,          // the proxy took the connection and said nothing in time
};

}  // namespace proxy
