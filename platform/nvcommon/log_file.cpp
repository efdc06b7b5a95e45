#include "nvcommon/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "common/file_system.h"
#include "common/foreign_folder.h"

namespace nvcommon {
namespace {

FileIdentity IdentityFrom(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A link planted at the log's name would make a privileged run write into
// whatever it points to, and a FIFO would block the caller. A new log gets
// 0600 whatever the umask; root opens it through its folder, never a link,
// and gives a new one to the folder's owner (foreign_folder.h).
int OpenRegularForAppend(const std::string& path, FileIdentity& identity) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  common::OpenedFolder folder;
  const bool asRoot = common::RunsAsRoot();
  if (asRoot) {
    const common::Status opened = common::OpenedFolder::OpenParentOf(path, folder);
    if (!opened.ok()) {
      errno = opened.code() == common::StatusCode::kNotFound ? ENOENT : EINVAL;
      return -1;
    }
  }
  const std::string name = asRoot ? common::LastComponent(path) : path;
  const int at = asRoot ? folder.fd() : AT_FDCWD;
  int fd = ::openat(at, name.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::openat(at, name.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      (void)::fchmod(fd, 0600);
      (void)folder.GiveToOwner(fd);
    } else if (errno == EEXIST) {
      // Another process made it in between: append to theirs.
      fd = ::openat(at, name.c_str(), kFlags);
    }
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  identity = IdentityFrom(info);
  return fd;
}

class RealLogFiles final : public LogFileSystem {
 public:
  int OpenForAppend(const std::string& path, FileIdentity& identity) override {
    int fd = OpenRegularForAppend(path, identity);
    if (fd < 0 && errno == ENOENT) {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos && slash > 0) {
        (void)common::RealFileSystem().MakeDirectories(path.substr(0, slash + 1), 0700);
        fd = OpenRegularForAppend(path, identity);
      }
    }
    return fd;
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityFrom(info);
  }

  bool Append(int fd, std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  void Close(int fd) override { ::close(fd); }
};

}  // namespace

// Never destroyed: a line logged while the process exits still has it.
LogFileSystem& RealLogFileSystem() {
  alignas(RealLogFiles) static unsigned char storage[sizeof(RealLogFiles)];
  static RealLogFiles* const files = new (storage) RealLogFiles;
  return *files;
}

LogFile::LogFile(LogFileSystem& files) : files_(&files) {}

LogFile::~LogFile() { Close(); }

void LogFile::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void LogFile::UseFileSystem(LogFileSystem& files) {
  std::lock_guard lock(mutex_);
  CloseLocked();
  files_ = &files;
}

void LogFile::CloseLocked() {
  if (fd_ >= 0) files_->Close(fd_);
  fd_ = -1;
  std::string().swap(path_);
}

bool LogFile::StillNamesOpenFile(const std::string& path) {
  if (path != path_) return false;
  const auto now = files_->Now();
  if (now - checked_ < kRecheckInterval) return true;
  checked_ = now;
  return files_->IdentityOf(path) == identity_;
}

void LogFile::Append(const std::string& path, std::string_view lines) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0 && !StillNamesOpenFile(path)) CloseLocked();
  if (fd_ < 0) {
    fd_ = files_->OpenForAppend(path, identity_);
    if (fd_ < 0) return;
    path_ = path;
    checked_ = files_->Now();
  }
  // A descriptor that failed is not trusted again: the next line opens anew.
  if (!files_->Append(fd_, lines)) CloseLocked();
}

}  // namespace nvcommon
