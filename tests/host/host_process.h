// Runs the built qlm-host as a child process with the current environment
// (set up by TestEnvironment) and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace host_test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Standard input is empty unless `input` is given (at most a pipe's worth).
ProcessResult RunHost(const std::vector<std::string>& args, const std::string& input = {});

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace host_test
