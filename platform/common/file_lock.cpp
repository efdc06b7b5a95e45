#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace common {
namespace {

constexpr mode_t kLockFileMode = 0644;

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Status FileLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait) {
  Release();
  // Read-only and readable by all: the file holds nothing, and a lock file
  // left by a run under another user (sudo) can still be locked.
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                        kLockFileMode);
  if (fd < 0) return Status::FromErrno(errno, "open lock " + lockPath);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::NotAFile(lockPath + " is not a regular file");
  }
  // Made under a narrow umask, the next process of the same user could not open it.
  if (info.st_uid == ::geteuid() && (info.st_mode & 0777) != kLockFileMode)
    (void)::fchmod(fd, kLockFileMode);
  // Polled rather than blocking, so that a holder that hangs cannot hang us.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return Status::Ok();
    }
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      ::close(fd);
      return Status::FromErrno(error, "lock " + lockPath);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return Status::IoError("another process holds " + lockPath);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the descriptor drops the lock
  fd_ = -1;
}

std::string LockPathFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "." + path + ".lock";
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".lock";
}

}  // namespace common
