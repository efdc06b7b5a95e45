// What unload_host and its test agree on.
#pragma once

#include <chrono>

namespace unload_host {

// How long the system's resolver waits for the silent name server: beyond
// the proxy check's budget and the module's shutdown together.
inline constexpr std::chrono::seconds kLookupTime{8};

// The exit status when the namespaces the host needs cannot be had here.
inline constexpr int kNoNamespaces = 77;

}  // namespace unload_host
