// Things that can stand where a reader expects a small regular file, for
// the table tests of every reader: each must be refused without blocking the
// reader or filling its memory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "common/file_system.h"

namespace qlm_test {

enum class SpecialFile { kFifo, kLinkToDevZero, kFolder, kSparseOverTheLimit };

inline const char* NameOf(SpecialFile kind) {
  switch (kind) {
    case SpecialFile::kFifo:
      return "Fifo";
    case SpecialFile::kLinkToDevZero:
      return "LinkToDevZero";
    case SpecialFile::kFolder:
      return "Folder";
    case SpecialFile::kSparseOverTheLimit:
      return "SparseOverTheLimit";
  }
  return "";
}

inline std::vector<SpecialFile> AllSpecialFiles() {
  return {SpecialFile::kFifo, SpecialFile::kLinkToDevZero, SpecialFile::kFolder,
          SpecialFile::kSparseOverTheLimit};
}

// Replaces whatever is at `path` (its folder is made) with `kind`; false
// when that failed.
inline bool MakeSpecialFile(SpecialFile kind, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  fs::remove_all(path, ignored);
  switch (kind) {
    case SpecialFile::kFifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::kLinkToDevZero:
      fs::create_symlink("/dev/zero", path, ignored);
      return !ignored;
    case SpecialFile::kFolder:
      return fs::create_directory(path, ignored);
    case SpecialFile::kSparseOverTheLimit: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return false;
      const bool sized =
          ::ftruncate(fd, static_cast<off_t>(common::kMaxReadableFileSize) + 4096) == 0;
      ::close(fd);
      return sized;
    }
  }
  return false;
}

// Ends the test process if a read blocks, so that a hang shows as a failure
// with its cause instead of a timeout of the whole suite.
class HangGuard {
 public:
  HangGuard() { ::alarm(20); }
  ~HangGuard() { ::alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace qlm_test
