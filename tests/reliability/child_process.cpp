/*
 * Spawns a program as leader of a new process group and reads its report pipe until end of file or
 * the time limit. The read loop doubles as the timer: each wait ends at the nearer of the kill
 * time and the limit, and a timeout kills the group. Only then is the child reaped and its status
 * turned into the outcome. If the pipe or the spawn fails, the default outcome comes back, with
 * exit code -1 and not killed.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

extern char** environ;

namespace reliability_test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // Text after the last line end counts as a line too: "1\n2" gives "1" and "2".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace

ChildOutcome RunChild(const std::vector<std::string>& argv,
                      std::optional<std::chrono::microseconds> killAfter,
                      std::chrono::seconds limit) {
  ChildOutcome outcome;
  int ends[2];
  // Close-on-exec keeps children spawned at the same time by other threads from inheriting this
  // write end, which would hold back end of file here.
  if (::pipe2(ends, O_CLOEXEC) != 0) return outcome;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy, so only the write end survives exec.
  posix_spawn_file_actions_adddup2(&actions, ends[1], kReportFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means the child's own pid, which is what lets kill(-pid) reach its descendants.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    return outcome;
  }

  // max(): no kill is due.
  Clock::time_point killAt = killAfter ? start + *killAfter : Clock::time_point::max();
  const Clock::time_point giveUp = start + limit;
  std::string text;
  for (;;) {
    const Clock::time_point deadline = std::min(killAt, giveUp);
    // Clamped because ppoll rejects a negative timeout.
    const auto wait = std::max(Clock::duration::zero(), deadline - Clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    timespec timeout{static_cast<time_t>(seconds.count()),
                     static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
    pollfd watched{ends[0], POLLIN, 0};
    const int ready = ::ppoll(&watched, 1, &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      ::kill(-pid, SIGKILL);
      // After the kill the loop goes on to drain what was already reported; a kill time left in
      // the past would make every later wait zero.
      killAt = Clock::time_point::max();
      if (Clock::now() >= giveUp) break;
      continue;
    }
    char chunk[4096];
    const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Anything the child left in its group (a tracer's tracee) goes too.
  ::kill(-pid, SIGKILL);
  outcome.duration = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  // A child ended by a signal keeps exit code -1.
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.reports = Lines(text);
  return outcome;
}

}  // namespace reliability_test
