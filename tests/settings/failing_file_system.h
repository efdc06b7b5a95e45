// The real file system with faults switched on by the test: a failing
// rename (the last step of an atomic save), and a count of the writes.
#pragma once

#include "common/file_system.h"

namespace settings_test {

// Calls are forwarded to the real object, so the tests see genuine files on disk; a rename is the
// one operation that can be made to fail.
class FailingFileSystem : public common::FileSystem {
 public:
  bool failRename = false;
  int renames = 0;
  int creates = 0;

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    return real_.ReadFile(path, bytes);
  }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  common::Status CreateNew(const std::string& path, int mode, int& fd) override {
    // Counted before forwarding, so an attempt that fails in the real file system counts too.
    ++creates;
    return real_.CreateNew(path, mode, fd);
  }
  common::Status Write(int fd, std::string_view bytes) override { return real_.Write(fd, bytes); }
  common::Status Sync(int fd) override { return real_.Sync(fd); }
  common::Status Close(int fd) override { return real_.Close(fd); }
  common::Status Rename(const std::string& from, const std::string& to) override {
    ++renames;
    // Returning here leaves the disk as it was: the source file still exists under its own name
    // and the target keeps its former content. The attempt has already been counted.
    if (failRename) return common::Status::IoError("rename " + from + ": injected fault");
    return real_.Rename(from, to);
  }
  common::Status SyncDirectory(const std::string& dir) override { return real_.SyncDirectory(dir); }
  common::Status Remove(const std::string& path) override { return real_.Remove(path); }
  common::Status MakeDirectories(const std::string& dir, int mode) override {
    return real_.MakeDirectories(dir, mode);
  }
  std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }

 private:
  // Held by reference and not owned; this object keeps just the switch and the counters.
  common::FileSystem& real_ = common::RealFileSystem();
};

}  // namespace settings_test
