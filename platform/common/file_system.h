// The file-system seam. Everything the product writes goes through a
// FileSystem, so tests can simulate a full disk, a failed fsync or a folder
// that vanished without relying on permissions (tests run as root).
// Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace common {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Status ReadFile(const std::string& path, std::string& bytes) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Creates `path`, failing when it exists; fills `fd`.
  virtual Status CreateNew(const std::string& path, int mode, int& fd) = 0;
  virtual Status Write(int fd, std::string_view bytes) = 0;
  virtual Status Sync(int fd) = 0;
  virtual Status Close(int fd) = 0;
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status SyncDirectory(const std::string& dir) = 0;
  virtual Status Remove(const std::string& path) = 0;
  // Creates missing folders of `dir` with `mode`; existing ones are kept.
  virtual Status MakeDirectories(const std::string& dir, int mode) = 0;
  // Names (not paths) of the entries of `dir`; empty when unreadable.
  virtual std::vector<std::string> List(const std::string& dir) = 0;
};

// The operating system's file system. Lives for the whole process.
FileSystem& RealFileSystem();

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old or the new content: a temporary file in the same folder, write, fsync,
// rename, fsync of the folder. On failure the temporary file is removed and
// the previous file is intact. Leftover temporary files of `path` from an
// earlier, killed save are removed first. The folder is created (0700) when
// missing; the file gets `mode`.
Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           int mode = 0600);

// The temporary name prefix WriteFileAtomically uses for `path`.
std::string TemporaryPrefixFor(const std::string& path);

}  // namespace common
