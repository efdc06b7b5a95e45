// The operating system's file system on POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/file_system.h"
#include "common/foreign_folder.h"

namespace common {
namespace {

// Gives a folder just made `mode` whatever the umask took from it, through
// a descriptor so that nothing swapped in at the name is changed instead.
// A umask that took the owner's read right leaves only the name to go by
// (never for root, which opens any folder).
Status SetFolderMode(const std::string& dir, int mode) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    if (::chmod(dir.c_str(), static_cast<mode_t>(mode)) == 0) return Status::Ok();
    return Status::FromErrno(errno, "chmod " + dir);
  }
  if (fd < 0) return Status::FromErrno(errno, "open folder " + dir);
  const int error = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
  ::close(fd);
  if (error != 0) return Status::FromErrno(error, "chmod " + dir);
  return Status::Ok();
}

// Creates `name` relative to `at` (a folder or AT_FDCWD). O_NOFOLLOW: a
// planted link must not redirect the write elsewhere. The umask must not
// decide who reads a file of settings or secrets, nor make one that its
// owner cannot read back.
Status CreateAt(int at, const std::string& name, const std::string& shown, int mode, int& fd) {
  fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
  if (fd < 0) return Status::FromErrno(errno, "create " + shown);
  if (::fchmod(fd, static_cast<mode_t>(mode)) == 0) return Status::Ok();
  Status status = Status::FromErrno(errno, "chmod " + shown);
  ::close(fd);
  fd = -1;
  ::unlinkat(at, name.c_str(), 0);
  return status;
}

// As root the new file goes to the folder's owner before anything is written to it.
Status CreateIn(const OpenedFolder& folder, const std::string& name, int mode, int& fd) {
  if (Status created = CreateAt(folder.fd(), name, folder.PathOf(name), mode, fd); !created.ok())
    return created;
  if (Status given = folder.GiveToOwner(fd); !given.ok()) {
    ::close(fd);
    fd = -1;
    ::unlinkat(folder.fd(), name.c_str(), 0);
    return given.Annotated(folder.PathOf(name));
  }
  return Status::Ok();
}

// fsync of a file or folder; the errno it failed with, or 0.
int SyncDescriptor(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

Status RenameAsRoot(const std::string& from, const std::string& to) {
  OpenedFolder fromFolder;
  OpenedFolder toFolder;
  if (Status opened = OpenedFolder::OpenParentOf(from, fromFolder); !opened.ok()) return opened;
  // A save renames within one folder: one open of it serves both names.
  const bool oneFolder = ParentFolder(from) == ParentFolder(to);
  if (!oneFolder) {
    if (Status opened = OpenedFolder::OpenParentOf(to, toFolder); !opened.ok()) return opened;
  }
  if (::renameat(fromFolder.fd(), LastComponent(from).c_str(),
                 oneFolder ? fromFolder.fd() : toFolder.fd(), LastComponent(to).c_str()) != 0)
    return Status::FromErrno(errno, "rename " + from + " to " + to);
  return Status::Ok();
}

// A folder root makes inside another user's folder goes to that user.
Status MakeFolderAsRoot(const std::string& dir, int mode) {
  OpenedFolder parent;
  if (Status opened = OpenedFolder::OpenParentOf(dir, parent); !opened.ok()) return opened;
  const std::string name = LastComponent(dir);
  if (::mkdirat(parent.fd(), name.c_str(), static_cast<mode_t>(mode)) != 0) {
    // Made by another process in between: theirs stays as they made it.
    if (errno == EEXIST) return Status::Ok();
    return Status::FromErrno(errno, "mkdir " + dir);
  }
  int fd = ::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(errno, "open folder " + dir);
  Status status = ::fchmod(fd, static_cast<mode_t>(mode)) == 0
                      ? parent.GiveToOwner(fd)
                      : Status::FromErrno(errno, "chmod " + dir);
  ::close(fd);
  return status.ok() ? status : status.Annotated(dir);
}

class PosixFileSystem final : public FileSystem {
 public:
  Status ReadFile(const std::string& path, std::string& bytes) override {
    // Only a link in the last part of the path is refused, as NotAFile; links among its parent
    // folders are still followed.
    return ReadRegularFile(path, bytes, FinalLink::kRefuse);
  }

  Status ReadFileExpecting(const std::string& path, std::size_t size, std::string& bytes) override {
    return ReadRegularFileExpecting(path, size, bytes, FinalLink::kRefuse);
  }

  bool Exists(const std::string& path) override {
    struct stat info;
    // stat() follows links, so a dangling link counts as absent, and so does a path whose parent
    // folder may not be searched.
    return ::stat(path.c_str(), &info) == 0;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  Status CreateNew(const std::string& path, int mode, int& fd) override {
    if (!RunsAsRoot()) return CreateAt(AT_FDCWD, path, path, mode, fd);
    OpenedFolder folder;
    if (Status opened = OpenedFolder::OpenAsRoot(ParentFolder(path), folder); !opened.ok())
      return opened;
    return CreateIn(folder, LastComponent(path), mode, fd);
  }

  Status Write(int fd, std::string_view bytes) override {
    while (!bytes.empty()) {
      // write() may take fewer bytes than it was given: if 4 of 10 are taken, the loop comes round
      // again with the other 6.
      ssize_t done = ::write(fd, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return Status::FromErrno(errno, "write");
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return Status::Ok();
  }

  Status Sync(int fd) override {
    if (const int error = SyncDescriptor(fd); error != 0) return Status::FromErrno(error, "fsync");
    return Status::Ok();
  }

  Status Close(int fd) override {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(fd) != 0 && errno != EINTR) return Status::FromErrno(errno, "close");
    return Status::Ok();
  }

  Status Rename(const std::string& from, const std::string& to) override {
    if (RunsAsRoot()) return RenameAsRoot(from, to);
    if (::rename(from.c_str(), to.c_str()) != 0)
      return Status::FromErrno(errno, "rename " + from + " to " + to);
    return Status::Ok();
  }

  Status Remove(const std::string& path) override {
    if (::remove(path.c_str()) != 0) return Status::FromErrno(errno, "remove " + path);
    return Status::Ok();
  }

  Status OpenFolder(const std::string& dir, OpenedFolder& folder) override {
    return OpenedFolder::OpenForSave(dir, folder);
  }

  Status CreateNewIn(const OpenedFolder& folder, const std::string& name, int mode,
                     int& fd) override {
    return CreateIn(folder, name, mode, fd);
  }

  Status RenameIn(const OpenedFolder& folder, const std::string& from,
                  const std::string& to) override {
    if (::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str()) != 0)
      return Status::FromErrno(errno, "rename " + folder.PathOf(from) + " to " + to);
    return Status::Ok();
  }

  Status RemoveIn(const OpenedFolder& folder, const std::string& name) override {
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0)
      return Status::FromErrno(errno, "remove " + folder.PathOf(name));
    return Status::Ok();
  }

  Status SyncFolder(const OpenedFolder& folder) override {
    if (const int error = SyncDescriptor(folder.fd()); error != 0)
      return Status::FromErrno(error, "fsync folder " + folder.path());
    return Status::Ok();
  }

  Status MakeDirectories(const std::string& dir, int mode) override {
    if (dir.empty()) return Status::InvalidArgument("empty folder name");
    const bool asRoot = RunsAsRoot();
    std::size_t end = 0;
    while (end != std::string::npos) {
      end = dir.find('/', end + 1);
      std::string part = dir.substr(0, end);
      if (part.empty()) continue;
      if (asRoot) {
        if (IsDirectory(part)) continue;
        if (Status made = MakeFolderAsRoot(part, mode); !made.ok()) return made;
        if (!IsDirectory(part)) return Status::IoError(part + " is not a folder");
        continue;
      }
      if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0) {
        if (Status set = SetFolderMode(part, mode); !set.ok()) return set;
        continue;
      }
      if (errno == EEXIST && IsDirectory(part)) continue;
      return Status::FromErrno(errno, "mkdir " + part);
    }
    return Status::Ok();
  }

  std::vector<std::string> List(const std::string& dir) override {
    std::vector<std::string> names;
    DIR* stream = ::opendir(dir.c_str());
    // A folder that cannot be opened gives the same empty list as an empty one. Names come without
    // the folder and in no sorted order.
    if (stream == nullptr) return names;
    while (const dirent* entry = ::readdir(stream)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(stream);
    return names;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace common
