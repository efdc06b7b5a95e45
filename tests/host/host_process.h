// Runs the built qlm-host as a child process with the current environment
// (set up by TestEnvironment) and collects what it printed.
#pragma once

#include <sys/types.h>

#include <functional>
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

// Runs the program and arguments of `words` as RunHost runs qlm-host.
ProcessResult RunCommand(const std::vector<std::string>& words, const std::string& input = {});

// Runs qlm-host as the user `uid` (group `uid` too, no other groups), as
// that user would run it: root's test process drops its rights in the child.
ProcessResult RunHostAs(uid_t uid, const std::vector<std::string>& args);

// Runs qlm-host with standard input and standard error on a terminal (a
// pseudo-terminal the test holds): once the host has written `prompt` there,
// `typed` is typed (an empty `prompt`: typed before the host starts). `err`
// is what the terminal showed, echo included.
// `atPrompt`, when given, is called with the host's process id once the
// prompt has shown, before the typing.
ProcessResult RunHostAtTerminal(const std::vector<std::string>& args, const std::string& prompt,
                                const std::string& typed,
                                const std::function<void(pid_t)>& atPrompt = {});

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace host_test
