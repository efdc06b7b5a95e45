// Whole-file replacement that never leaves a half-written file behind.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace common {
namespace {

// getpid is a system call at each ask; the answer changes only in a child of
// fork, which forgets it. (A child made without fork's handlers, as
// posix_spawn makes one, runs none of this before it executes a program.)
std::atomic<pid_t> knownProcessId{0};

pid_t ThisProcessId() {
  static const bool forgottenAtFork =
      ::pthread_atfork(nullptr, nullptr, [] { knownProcessId.store(0); }) == 0;
  pid_t pid = knownProcessId.load(std::memory_order_relaxed);
  if (pid == 0 || !forgottenAtFork) {
    pid = ::getpid();
    knownProcessId.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// Whether the process that named a temporary file "<prefix><pid>-<n>" may
// still be writing it: another process saving the same file right now, or
// another thread of this one.
bool WriterMayBeAlive(std::string_view suffix) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
  if (error != std::errc() || end == suffix.data() || pid <= 0) return false;
  if (pid == ThisProcessId()) return true;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Temporary files of a save that was killed half-way would otherwise pile up.
// Those of a live writer stay: removing one would make its rename fail.
void RemoveLeftovers(FileSystem& fs, const OpenedFolder& folder, const std::string& name) {
  const std::string prefix = "." + name + ".tmp-";
  for (const std::string& entry : fs.List(folder.path())) {
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    if (WriterMayBeAlive(std::string_view(entry).substr(prefix.size()))) continue;
    fs.RemoveIn(folder, entry);
  }
}

// A missing folder is made when its open tells, rather than looked for
// before every save.
Status OpenOrMakeFolder(FileSystem& fs, const std::string& dir, OpenedFolder& folder) {
  Status opened = fs.OpenFolder(dir, folder);
  if (opened.code() != StatusCode::kNotFound) return opened;
  if (Status made = fs.MakeDirectories(dir, 0700); !made.ok()) return made;
  return fs.OpenFolder(dir, folder);
}

Status WriteAndSync(FileSystem& fs, int fd, std::string_view bytes) {
  Status status = fs.Write(fd, bytes);
  if (status.ok()) status = fs.Sync(fd);
  Status closed = fs.Close(fd);
  return status.ok() ? closed : status;
}

// Every step goes through one opened folder: the create, the rename and the
// folder's fsync cannot land in different folders, and the folder is opened
// once rather than once per step.
Status ReplaceIn(FileSystem& fs, const OpenedFolder& folder, const std::string& name,
                 std::string_view bytes, int mode, LeftoverSweep sweep) {
  if (sweep == LeftoverSweep::kSweep) RemoveLeftovers(fs, folder, name);

  const std::string prefix = "." + name + ".tmp-" + std::to_string(ThisProcessId()) + "-";
  std::string temporary;
  int fd = -1;
  Status created;
  // Another thread of this process may be saving the same file right now.
  for (unsigned counter = 0; counter < 1000; ++counter) {
    temporary = prefix + std::to_string(counter);
    created = fs.CreateNewIn(folder, temporary, mode, fd);
    if (created.ok() || !fs.Exists(folder.PathOf(temporary))) break;
  }
  if (!created.ok()) return created;

  Status status = WriteAndSync(fs, fd, bytes);
  // Renaming after a failed write or fsync would publish a file that may be torn.
  if (status.ok()) status = fs.RenameIn(folder, temporary, name);
  if (!status.ok()) {
    fs.RemoveIn(folder, temporary);
    return status;
  }
  // The new content is in place; a failed folder fsync means it may not survive a crash.
  return fs.SyncFolder(folder);
}

bool NamesAFile(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::string TemporaryPrefixFor(const std::string& path) {
  return PathIn(ParentFolder(path), "." + LastComponent(path) + ".tmp-");
}

Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           int mode, LeftoverSweep sweep) {
  const std::string name = LastComponent(path);
  if (!NamesAFile(name)) return Status::InvalidArgument("not a file path: " + path);
  OpenedFolder folder;
  if (Status opened = OpenOrMakeFolder(fs, ParentFolder(path), folder); !opened.ok()) return opened;
  return ReplaceIn(fs, folder, name, bytes, mode, sweep);
}

Status WriteFileAtomically(FileSystem& fs, const OpenedFolder& held, const std::string& path,
                           std::string_view bytes, int mode, LeftoverSweep sweep) {
  const std::string name = LastComponent(path);
  if (!held.Holds(path) || !NamesAFile(name))
    return WriteFileAtomically(fs, path, bytes, mode, sweep);
  Status status = ReplaceIn(fs, held, name, bytes, mode, sweep);
  // Removed since it was opened: made again at its path, as any save would.
  if (status.code() == StatusCode::kNotFound)
    status = WriteFileAtomically(fs, path, bytes, mode, sweep);
  return status;
}

}  // namespace common
