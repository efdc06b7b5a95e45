// Root at work in a folder of another user (an administrator's sudo run):
// the folder is entered only as itself, never through a link that its owner
// could have planted to send root's writes elsewhere, and what root makes in
// it is given to the folder's owner, who could otherwise no longer read or
// replace their own files. For any other process nothing changes: a user's
// links in their own folders are theirs to make.
#pragma once

#include <optional>
#include <string>

#include "common/status.h"

namespace common {

// Whether this process needs the care above (its effective uid is 0).
bool RunsAsRoot();

// While one lives, RunsAsRoot on this thread gives the answer it took when
// made: the lock and the files of one save ask once, not at each step. A
// uid changed in the middle of a save would split it between two users
// whatever was asked.
class AskRootOnce {
 public:
  AskRootOnce();
  ~AskRootOnce();
  AskRootOnce(const AskRootOnce&) = delete;
  AskRootOnce& operator=(const AskRootOnce&) = delete;

 private:
  std::optional<bool> outer_;  // an enclosing one's answer, which stays
};

// A folder held open for the *at calls. Opened for a save or by a caller that
// knows it is root, it remembers whether the process was root, so that the
// steps made in it do not ask again.
class OpenedFolder {
 public:
  OpenedFolder() = default;
  ~OpenedFolder();
  OpenedFolder(OpenedFolder&& other) noexcept;
  OpenedFolder& operator=(OpenedFolder&& other) noexcept;
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  // Opens `dir` itself: a link there is refused.
  static Status Open(const std::string& dir, OpenedFolder& folder);
  // The folder that holds `path` ("." when it names no folder).
  static Status OpenParentOf(const std::string& path, OpenedFolder& folder);
  // As Open, for a caller that has just asked RunsAsRoot and was told yes.
  static Status OpenAsRoot(const std::string& dir, OpenedFolder& folder);
  // Opens `dir` for the steps of one save: as Open does when root, else the
  // folder its path leads to, links and all. A missing folder is NotFound.
  static Status OpenForSave(const std::string& dir, OpenedFolder& folder);

  int fd() const { return fd_; }
  // Whether this is the open folder that holds `path`.
  bool Holds(const std::string& path) const;
  // The folder's path as it was opened, and that of `name` in it (for messages).
  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const;
  // Gives `entry` (a file or folder just made in this folder) to the
  // folder's owner when this process is root and the owner is someone else.
  Status GiveToOwner(int entry) const;

 private:
  static Status OpenWith(const std::string& dir, int flags, std::optional<bool> asRoot,
                         OpenedFolder& folder);

  int fd_ = -1;
  std::optional<bool> asRoot_;  // unknown until asked, when opened with Open
  std::string path_;
};

// The last component of `path`.
std::string LastComponent(const std::string& path);
// The folder that holds `path`: "." when it names no folder, "/" at the top.
std::string ParentFolder(const std::string& path);
// `name` in the folder `dir` (as ParentFolder names it).
std::string PathIn(const std::string& dir, const std::string& name);

}  // namespace common
