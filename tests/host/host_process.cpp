#include "host_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace host_test {
namespace {

void Check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(what);
}

// Appends what each ready descriptor holds to its sink; one at its end is
// closed, marked -1 and taken off `open`.
void ReadReady(std::array<pollfd, 2>& fds, const std::array<std::string*, 2>& sinks, int& open) {
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(fds[i].fd);
      fds[i].fd = -1;
      --open;
    }
  }
}

// Reads both pipes to their end, whichever fills first.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    ReadReady(fds, sinks, open);
  }
}

std::vector<char*> HostArgv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kQuietMs = 10000;

// Reads the terminal and the output pipe until both end, typing `typed` once
// the terminal shows `prompt`. The terminal ends (EIO) when the host exits;
// it is closed here, or hung up when the host goes quiet after the typing,
// so a host that lost the line fails instead of waiting for ever.
void TalkToTerminal(int terminalFd, int outFd, const std::string& prompt, const std::string& typed,
                    const std::function<void()>& atPrompt, ProcessResult& result) {
  std::array<pollfd, 2> fds{{{terminalFd, POLLIN, 0}, {outFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.err, &result.out};
  bool sent = prompt.empty();
  int open = 2;
  while (open > 0) {
    const int ready = ::poll(fds.data(), fds.size(), kQuietMs);
    if (ready < 0) continue;
    if (ready == 0 && sent && fds[0].fd >= 0) {
      ::close(fds[0].fd);
      fds[0].fd = -1;
      --open;
    }
    if (ready > 0) ReadReady(fds, sinks, open);
    // A host that never asks would wait for input for ever: type anyway.
    if (!sent && (ready == 0 || result.err.find(prompt) != std::string::npos)) {
      if (atPrompt) atPrompt();
      sent = ::write(terminalFd, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
      if (!sent) throw std::runtime_error("typing on the terminal failed");
    }
  }
}

}  // namespace

ProcessResult RunHostAtTerminal(const std::vector<std::string>& args, const std::string& prompt,
                                const std::string& typed,
                                const std::function<void(pid_t)>& atPrompt) {
  int terminal = -1;
  int device = -1;
  Check(::openpty(&terminal, &device, nullptr, nullptr, nullptr), "openpty");
  int outPipe[2];
  Check(::pipe(outPipe), "pipe");
  // Typed ahead: in the terminal's buffer before the host starts.
  if (prompt.empty() &&
      ::write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    throw std::runtime_error("typing on the terminal failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, device, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, device, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, terminal);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);

  std::vector<std::string> words{QLM_TEST_HOST_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = HostArgv(words);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, QLM_TEST_HOST_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(device);
  ::close(outPipe[1]);
  ProcessResult result;
  if (spawned == 0) {
    TalkToTerminal(terminal, outPipe[0], prompt, typed,
                   atPrompt ? std::function<void()>([&] { atPrompt(pid); }) : nullptr, result);
    result.exitCode = WaitForExit(pid);
  } else {
    ::close(terminal);
    ::close(outPipe[0]);
    result.err = "posix_spawn failed";
  }
  return result;
}

ProcessResult RunHost(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> words{QLM_TEST_HOST_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return RunCommand(words, input);
}

ProcessResult RunCommand(const std::vector<std::string>& command, const std::string& input) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2];
  Check(::pipe(outPipe), "pipe");
  Check(::pipe(errPipe), "pipe");
  Check(::pipe(inPipe), "pipe");
  // Written whole before the child starts, so nothing waits on it.
  if (!input.empty() &&
      ::write(inPipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("input longer than a pipe holds");
  }
  ::close(inPipe[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);

  std::vector<std::string> words = command;
  std::vector<char*> argv = HostArgv(words);

  pid_t pid = 0;
  int spawned = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProcessResult result;
  if (spawned != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    result.err = "posix_spawn failed";
    return result;
  }
  ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
  result.exitCode = WaitForExit(pid);
  return result;
}

ProcessResult RunHostAs(uid_t uid, const std::vector<std::string>& args) {
  int outPipe[2];
  int errPipe[2];
  Check(::pipe(outPipe), "pipe");
  Check(::pipe(errPipe), "pipe");
  std::vector<std::string> words{QLM_TEST_HOST_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = HostArgv(words);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outPipe[1], STDOUT_FILENO) < 0 ||
        ::dup2(errPipe[1], STDERR_FILENO) < 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
      ::_exit(126);
    ::execve(QLM_TEST_HOST_PATH, argv.data(), environ);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProcessResult result;
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    result.err = "fork failed";
    return result;
  }
  ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
  result.exitCode = WaitForExit(pid);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace host_test
