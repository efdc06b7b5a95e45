// Whether a file may decide what root does: a program that a system service
// starts at boot, or the configuration that asks for that service. Such a
// file, and every folder above it, must belong to root and be writable by
// nobody else, or another user could put their own program in its place.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "common/status.h"

namespace os {

// What lstat tells of one entry; `linkTarget` is set for a link.
struct PathEntry {
  uid_t owner = 0;
  mode_t mode = 0;  // type and permission bits, as st_mode
  std::optional<std::string> linkTarget;
};

// The seam for the owner and mode queries: tests run as root, where real
// permissions prove nothing, and cannot make a tree that root does not own.
class PathEntries {
 public:
  virtual ~PathEntries() = default;
  // nullopt when the entry cannot be looked at.
  virtual std::optional<PathEntry> Look(const std::string& path) const = 0;
};

// lstat and readlink.
const PathEntries& RealPathEntries();

// OK when the absolute `path` names a regular file that, with every folder
// above it, belongs to root and that no one else may write. A folder others
// may write is accepted when it is sticky (as /tmp) and the entry below it is
// root's: nobody else can remove or replace that entry. A link counts as its
// target, when the link itself lies in such a folder and is root's. Otherwise
// PermissionDenied naming the entry that fails (NotFound for a missing one).
common::Status CheckRootOnlyPath(const std::string& path,
                                 const PathEntries& entries = RealPathEntries());

}  // namespace os
