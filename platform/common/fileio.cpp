#include "common/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/str_conv.h"

namespace {

bool IsRealDirectory(int parentFd, const char* name) {
  struct stat info;
  return ::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Removes `name` inside the open folder `parentFd`. Everything is reached
// relative to an open descriptor with O_NOFOLLOW, so a link swapped in while
// we work cannot lead outside the tree; a link itself is just unlinked.
bool RemoveEntry(int parentFd, const char* name) {
  if (!IsRealDirectory(parentFd, name)) return ::unlinkat(parentFd, name, 0) == 0;
  int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return false;
  }
  bool removed = true;
  while (const dirent* entry = ::readdir(folder)) {
    std::string child = entry->d_name;
    if (child == "." || child == "..") continue;
    removed = RemoveEntry(::dirfd(folder), child.c_str()) && removed;
  }
  ::closedir(folder);
  return removed && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

bool CFileio::DeleteFolder(const std::wstring& path) {
  std::string folder = CStrConv::unicode_2_utf8(path);
  // "History/" names the folder, not what a link of that name points to.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder == "/") return false;

  std::size_t slash = folder.rfind('/');
  std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  if (name == "." || name == "..") return false;

  int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return false;
  bool removed = IsRealDirectory(parentFd, name.c_str()) && RemoveEntry(parentFd, name.c_str());
  ::close(parentFd);
  return removed;
}
