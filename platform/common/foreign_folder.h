// Root at work in a folder of another user (an administrator's sudo run):
// the folder is entered only as itself, never through a link that its owner
// could have planted to send root's writes elsewhere, and what root makes in
// it is given to the folder's owner, who could otherwise no longer read or
// replace their own files. For any other process nothing changes: a user's
// links in their own folders are theirs to make.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/status.h"

namespace common {

// Whether this process needs the care above (its effective uid is 0).
bool RunsAsRoot();

// A folder held open for the *at calls.
class OpenedFolder {
 public:
  OpenedFolder() = default;
  ~OpenedFolder();
  OpenedFolder(OpenedFolder&& other) noexcept;
  OpenedFolder& operator=(OpenedFolder&& other) noexcept;
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  // Opens `dir` itself: a link there is refused (NotAFile).
  static Status Open(const std::string& dir, OpenedFolder& folder);
  // The folder that holds `path` ("." when it names no folder).
  static Status OpenParentOf(const std::string& path, OpenedFolder& folder);

  int fd() const { return fd_; }
  // Gives `entry` (a file or folder just made in this folder) to the
  // folder's owner when this process is root and the owner is someone else.
  Status GiveToOwner(int entry) const;

 private:
  int fd_ = -1;
  uid_t ownerUid_ = 0;
  gid_t ownerGid_ = 0;
};

// The last component of `path`.
std::string LastComponent(const std::string& path);
// The folder that holds `path`: "." when it names no folder, "/" at the top.
std::string ParentFolder(const std::string& path);

}  // namespace common
