// Permission errors cannot be made as root, which CI runs as: the check
// runs in a child process that first drops to the unprivileged "nobody".
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace qlm_test {

inline constexpr int kCannotDropPrivileges = 125;

// Runs `body` in a child process without privileges and returns the exit
// status it returns (-1 when the child died another way). The child skips
// the test process's cleanup: it ends with _exit.
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(kCannotDropPrivileges);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets the unprivileged child pass through `folder` and its parents up to
// `root` (a test's own temporary tree).
inline void OpenToOthers(const std::filesystem::path& root, std::filesystem::path folder) {
  namespace fs = std::filesystem;
  for (;; folder = folder.parent_path()) {
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    if (folder == root || folder == folder.parent_path()) break;
  }
}

}  // namespace qlm_test
