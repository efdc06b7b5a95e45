#include "common/foreign_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

bool RunsAsRoot() { return ::geteuid() == 0; }

OpenedFolder::~OpenedFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenedFolder::OpenedFolder(OpenedFolder&& other) noexcept
    : fd_(other.fd_), ownerUid_(other.ownerUid_), ownerGid_(other.ownerGid_) {
  other.fd_ = -1;
}

OpenedFolder& OpenedFolder::operator=(OpenedFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    ownerUid_ = other.ownerUid_;
    ownerGid_ = other.ownerGid_;
    other.fd_ = -1;
  }
  return *this;
}

Status OpenedFolder::Open(const std::string& dir, OpenedFolder& folder) {
  const std::string name =
      dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return Status::NotAFile(name + " is a link");
    return Status::FromErrno(errno, "open folder " + name);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Status::FromErrno(error, "stat " + name);
  }
  folder = OpenedFolder();
  folder.fd_ = fd;
  folder.ownerUid_ = info.st_uid;
  folder.ownerGid_ = info.st_gid;
  return Status::Ok();
}

Status OpenedFolder::OpenParentOf(const std::string& path, OpenedFolder& folder) {
  return Open(ParentFolder(path), folder);
}

Status OpenedFolder::GiveToOwner(int entry) const {
  const uid_t self = ::geteuid();
  if (self != 0 || ownerUid_ == self) return Status::Ok();
  if (::fchown(entry, ownerUid_, ownerGid_) != 0) return Status::FromErrno(errno, "chown");
  return Status::Ok();
}

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace common
