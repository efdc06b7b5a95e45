#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "common/foreign_folder.h"

namespace common {
namespace {

constexpr mode_t kLockFileMode = 0644;
constexpr int kLockFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Opens the lock file, making it when missing; `created` tells which. Root
// makes it through its folder (foreign_folder.h), for that folder's owner.
int OpenLockFile(const std::string& lockPath, OpenedFolder& folder, bool& created,
                 Status& failure) {
  created = false;
  const bool asRoot = RunsAsRoot();
  if (asRoot) {
    if (failure = OpenedFolder::OpenAsRoot(ParentFolder(lockPath), folder); !failure.ok())
      return -1;
  }
  const std::string name = asRoot ? LastComponent(lockPath) : lockPath;
  const int at = asRoot ? folder.fd() : AT_FDCWD;
  int fd = ::openat(at, name.c_str(), kLockFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::openat(at, name.c_str(), kLockFlags | O_CREAT | O_EXCL, kLockFileMode);
    created = fd >= 0;
    // Another process made it in between: theirs is locked.
    if (fd < 0 && errno == EEXIST) fd = ::openat(at, name.c_str(), kLockFlags);
  }
  if (fd < 0) {
    failure = Status::FromErrno(errno, "open lock " + lockPath);
    return -1;
  }
  if (created) {
    // Made under a narrow umask, the next process of the same user could not open it.
    (void)::fchmod(fd, kLockFileMode);
    (void)folder.GiveToOwner(fd);
  }
  return fd;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    folder_ = std::move(other.folder_);
    other.fd_ = -1;
  }
  return *this;
}

Status FileLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait) {
  Release();
  // Read-only and readable by all: the file holds nothing, and a lock file
  // left by a run under another user (sudo) can still be locked. One that
  // was there already keeps its mode: it may be an administrator's choice.
  bool created = false;
  Status failure;
  OpenedFolder folder;
  const int fd = OpenLockFile(lockPath, folder, created, failure);
  if (fd < 0) return failure;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::NotAFile(lockPath + " is not a regular file");
  }
  // Polled rather than blocking, so that a holder that hangs cannot hang us.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      folder_ = std::move(folder);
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
  folder_ = OpenedFolder();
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
