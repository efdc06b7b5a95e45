// Runs a program in its own process group with a report pipe on a fixed
// descriptor, and kills the whole group with SIGKILL after a delay (or lets
// something else kill it), collecting the lines it reported.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace reliability_test {

inline constexpr int kReportFd = 100;

struct ChildOutcome {
  bool killed = false;               // ended by SIGKILL
  int exitCode = -1;                 // when it exited on its own
  std::vector<std::string> reports;  // the lines, without their line ends
  std::chrono::microseconds duration{};
};

// `argv[0]` is a path. The child's report descriptor is kReportFd. Without
// `killAfter` the child runs until it ends; `limit` kills it in any case.
ChildOutcome RunChild(const std::vector<std::string>& argv,
                      std::optional<std::chrono::microseconds> killAfter,
                      std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace reliability_test
