// An advisory lock across processes on a lock file, for the saves of one
// settings file: whoever holds it may read, merge and replace that file, and
// remove the leftovers of saves that were killed. The lock file itself stays
// (removing it would let two processes lock two different files).
#pragma once

#include <chrono>
#include <string>

#include "common/status.h"

namespace common {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the exclusive lock on `lockPath` (created empty, 0644, when
  // missing; never through a link), waiting at most `wait` for another
  // holder to let go. IoError naming the file when the wait ran out.
  Status Acquire(const std::string& lockPath, std::chrono::milliseconds wait);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The lock file of the saves of `path`: ".<name>.lock" beside it.
std::string LockPathFor(const std::string& path);

}  // namespace common
