// Whole-file replacement that never leaves a half-written file behind.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace common {
namespace {

struct PathParts {
  std::string dir;   // with no trailing '/' unless it is the root
  std::string name;  // the last component
};

PathParts Split(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Whether the process that named a temporary file "<prefix><pid>-<n>" may
// still be writing it: another process saving the same file right now, or
// another thread of this one.
bool WriterMayBeAlive(std::string_view suffix) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
  if (error != std::errc() || end == suffix.data() || pid <= 0) return false;
  if (pid == ::getpid()) return true;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Temporary files of a save that was killed half-way would otherwise pile up.
// Those of a live writer stay: removing one would make its rename fail.
void RemoveLeftovers(FileSystem& fs, const PathParts& parts) {
  const std::string prefix = "." + parts.name + ".tmp-";
  for (const std::string& entry : fs.List(parts.dir)) {
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    if (WriterMayBeAlive(std::string_view(entry).substr(prefix.size()))) continue;
    fs.Remove(Join(parts.dir, entry));
  }
}

Status WriteAndSync(FileSystem& fs, int fd, std::string_view bytes) {
  Status status = fs.Write(fd, bytes);
  if (status.ok()) status = fs.Sync(fd);
  Status closed = fs.Close(fd);
  return status.ok() ? closed : status;
}

}  // namespace

std::string TemporaryPrefixFor(const std::string& path) {
  PathParts parts = Split(path);
  return Join(parts.dir, "." + parts.name + ".tmp-");
}

Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           int mode, LeftoverSweep sweep) {
  PathParts parts = Split(path);
  if (parts.name.empty() || parts.name == "." || parts.name == "..")
    return Status::InvalidArgument("not a file path: " + path);
  if (sweep == LeftoverSweep::kSweep) RemoveLeftovers(fs, parts);

  const std::string prefix = TemporaryPrefixFor(path) + std::to_string(::getpid()) + "-";
  std::string temporary;
  int fd = -1;
  Status created;
  bool folderMade = false;
  // Another thread of this process may be saving the same file right now.
  for (unsigned counter = 0; counter < 1000; ++counter) {
    temporary = prefix + std::to_string(counter);
    created = fs.CreateNew(temporary, mode, fd);
    // A missing folder is made when the create tells, rather than looked
    // for before every save.
    if (created.code() == StatusCode::kNotFound && !folderMade && !fs.IsDirectory(parts.dir)) {
      folderMade = true;
      Status made = fs.MakeDirectories(parts.dir, 0700);
      if (!made.ok()) return made;
      created = fs.CreateNew(temporary, mode, fd);
    }
    if (created.ok() || !fs.Exists(temporary)) break;
  }
  if (!created.ok()) return created;

  Status status = WriteAndSync(fs, fd, bytes);
  // Renaming after a failed write or fsync would publish a file that may be torn.
  if (status.ok()) status = fs.Rename(temporary, path);
  if (!status.ok()) {
    fs.Remove(temporary);
    return status;
  }
  // The new content is in place; a failed folder fsync means it may not survive a crash.
  return fs.SyncDirectory(parts.dir);
}

}  // namespace common
