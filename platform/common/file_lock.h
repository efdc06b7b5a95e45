// An advisory lock across processes on a lock file, for the saves of one
// settings file: whoever holds it may read, merge and replace that file, and
// remove the leftovers of saves that were killed. The lock file itself stays
// (removing it would let two processes lock two different files).
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "common/foreign_folder.h"
#include "common/status.h"

namespace common {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept : fd_(other.fd_), folder_(std::move(other.folder_)) {
    other.fd_ = -1;
  }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the exclusive lock on `lockPath` (created empty, 0644, when
  // missing; never through a link), waiting at most `wait` for another
  // holder to let go. IoError naming the file when the wait ran out.
  Status Acquire(const std::string& lockPath, std::chrono::milliseconds wait);
  void Release();
  bool held() const { return fd_ >= 0; }
  // The folder the lock file was opened in, as root (foreign_folder.h), kept
  // with the lock so that a save beside it need not open it again; not open
  // for any other process, which names the lock file by its path.
  const OpenedFolder& folder() const { return folder_; }

 private:
  int fd_ = -1;
  OpenedFolder folder_;
};

// The lock file of the saves of `path`: ".<name>.lock" beside it.
std::string LockPathFor(const std::string& path);

}  // namespace common
