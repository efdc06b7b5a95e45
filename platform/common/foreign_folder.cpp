/*
 * Opens folders as descriptors for later steps to work through, and hands what root makes in them
 * to the folder's owner. The ways to open one all end in OpenWith, which takes the extra open
 * flags and what is known about being root. GiveToOwner relies on that knowledge, or asks
 * RunsAsRoot when there is none. RunsAsRoot answers from a thread-local value while an AskRootOnce
 * lives, and from the effective uid otherwise.
 */
#include "common/foreign_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace common {
namespace {

thread_local std::optional<bool> heldRootAnswer;

// With a slash at the end, O_NOFOLLOW would let a link through, since the link is then resolved as
// a folder on the way. "/" itself stays.
std::string WithoutTrailingSlash(const std::string& dir) {
  return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

bool RunsAsRoot() { return heldRootAnswer ? *heldRootAnswer : ::geteuid() == 0; }

// A nested one takes over the outer answer, as RunsAsRoot already gives it; the destructors must
// run in reverse order to restore it.
AskRootOnce::AskRootOnce() : outer_(heldRootAnswer) { heldRootAnswer = RunsAsRoot(); }

AskRootOnce::~AskRootOnce() { heldRootAnswer = outer_; }

OpenedFolder::~OpenedFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenedFolder::OpenedFolder(OpenedFolder&& other) noexcept
    : fd_(other.fd_), asRoot_(other.asRoot_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

OpenedFolder& OpenedFolder::operator=(OpenedFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    asRoot_ = other.asRoot_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

Status OpenedFolder::OpenWith(const std::string& dir, int flags, std::optional<bool> asRoot,
                              OpenedFolder& folder) {
  const std::string name = WithoutTrailingSlash(dir);
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  if (fd < 0) {
    if (errno == ELOOP) return Status::NotAFile(name + " is a link");
    return Status::FromErrno(errno, "open folder " + name);
  }
  // Reset only once the open has succeeded: a failure leaves the caller's folder as it was, and
  // success closes the one held before.
  folder = OpenedFolder();
  folder.fd_ = fd;
  folder.asRoot_ = asRoot;
  folder.path_ = name;
  return Status::Ok();
}

Status OpenedFolder::Open(const std::string& dir, OpenedFolder& folder) {
  return OpenWith(dir, O_NOFOLLOW, std::nullopt, folder);
}

Status OpenedFolder::OpenParentOf(const std::string& path, OpenedFolder& folder) {
  return Open(ParentFolder(path), folder);
}

Status OpenedFolder::OpenAsRoot(const std::string& dir, OpenedFolder& folder) {
  return OpenWith(dir, O_NOFOLLOW, true, folder);
}

Status OpenedFolder::OpenForSave(const std::string& dir, OpenedFolder& folder) {
  if (RunsAsRoot()) return OpenAsRoot(dir, folder);
  return OpenWith(dir, 0, false, folder);
}

Status OpenedFolder::GiveToOwner(int entry) const {
  if (!(asRoot_ ? *asRoot_ : RunsAsRoot())) return Status::Ok();
  // Read only now: most folders are opened for a file that is already there.
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return Status::FromErrno(errno, "stat folder");
  if (info.st_uid == 0) return Status::Ok();
  if (::fchown(entry, info.st_uid, info.st_gid) != 0) return Status::FromErrno(errno, "chown");
  return Status::Ok();
}

// Compares paths as text: a folder opened as "/a/b/" holds "/a/b/c" but not "/a/./b/c".
bool OpenedFolder::Holds(const std::string& path) const {
  return fd_ >= 0 && path_ == WithoutTrailingSlash(ParentFolder(path));
}

std::string OpenedFolder::PathOf(const std::string& name) const { return PathIn(path_, name); }

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathIn(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace common
