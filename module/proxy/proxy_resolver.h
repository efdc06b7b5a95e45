// Name lookup of the proxy host, a seam of the proxy check: the real one asks
// the system resolver (which may block for as long as it likes; the check
// never waits for it beyond its budget), tests give one that never answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace proxy {

// Numeric addresses of `host` (no brackets), in the resolver's order; empty
// when the name is unknown. Runs on the check's worker thread.
using ProxyResolver = std::function<std::vector<std::string>(const std::string& host)>;

ProxyResolver SystemResolver();

}  // namespace proxy
