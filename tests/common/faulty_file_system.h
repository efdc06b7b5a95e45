// A file system that passes everything to the real one, except the
// operations a test tells it to fail with an errno of its choice. It also
// records which operations ran, so a test can check what never happened.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace qlm_test {

enum class FsOp {
  kRead,
  kCreate,
  kWrite,
  kSync,
  kClose,
  kRename,
  kSyncDirectory,
  kMakeDirectories
};

class FaultyFileSystem : public common::FileSystem {
 public:
  // Every later call of `op` fails with `error`.
  void Fail(FsOp op, int error) { failures_[op] = error; }
  void Heal() { failures_.clear(); }
  int Calls(FsOp op) const {
    auto found = calls_.find(op);
    return found == calls_.end() ? 0 : found->second;
  }

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    if (int error = Enter(FsOp::kRead)) return common::Status::FromErrno(error, "read");
    return real_.ReadFile(path, bytes);
  }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  common::Status CreateNew(const std::string& path, int mode, int& fd) override {
    if (int error = Enter(FsOp::kCreate)) return common::Status::FromErrno(error, "create");
    return real_.CreateNew(path, mode, fd);
  }
  common::Status Write(int fd, std::string_view bytes) override {
    if (int error = Enter(FsOp::kWrite)) {
      // A full disk takes part of the data before it refuses.
      real_.Write(fd, bytes.substr(0, bytes.size() / 2));
      return common::Status::FromErrno(error, "write");
    }
    return real_.Write(fd, bytes);
  }
  common::Status Sync(int fd) override {
    if (int error = Enter(FsOp::kSync)) return common::Status::FromErrno(error, "fsync");
    return real_.Sync(fd);
  }
  common::Status Close(int fd) override {
    if (int error = Enter(FsOp::kClose)) {
      real_.Close(fd);  // the descriptor is gone either way, as with close(2)
      return common::Status::FromErrno(error, "close");
    }
    return real_.Close(fd);
  }
  common::Status Rename(const std::string& from, const std::string& to) override {
    if (int error = Enter(FsOp::kRename)) return common::Status::FromErrno(error, "rename");
    return real_.Rename(from, to);
  }
  common::Status SyncDirectory(const std::string& dir) override {
    if (int error = Enter(FsOp::kSyncDirectory))
      return common::Status::FromErrno(error, "fsync folder");
    return real_.SyncDirectory(dir);
  }
  common::Status Remove(const std::string& path) override { return real_.Remove(path); }
  common::Status MakeDirectories(const std::string& dir, int mode) override {
    if (int error = Enter(FsOp::kMakeDirectories)) return common::Status::FromErrno(error, "mkdir");
    return real_.MakeDirectories(dir, mode);
  }
  std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }

 private:
  int Enter(FsOp op) {
    ++calls_[op];
    auto found = failures_.find(op);
    return found == failures_.end() ? 0 : found->second;
  }

  common::FileSystem& real_ = common::RealFileSystem();
  std::map<FsOp, int> failures_;
  std::map<FsOp, int> calls_;
};

}  // namespace qlm_test
