// The real file system, with faults switched on for the files of one name
// only (the file and the temporary files of its saves), so that one copy of
// the settings fails while the others are saved as usual. It remembers which
// path each open descriptor belongs to, and what was renamed onto what.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/file_system.h"

namespace reliability_test {

enum class FsCall { kCreate, kWrite, kSync, kRename, kMakeDirectories };

class PathFaultFileSystem final : public common::FileSystem {
 public:
  // Every later `call` on a file named `fileName` (or on its folder, for
  // kMakeDirectories) fails with `error`.
  void Fail(FsCall call, int error, std::string fileName, std::string folder = {}) {
    fault_ = {call, error, std::move(fileName), std::move(folder)};
    armed_ = true;
  }
  void Heal() { armed_ = false; }

  // Renames whose target is named `fileName`.
  int RenamesOnto(const std::string& fileName) const {
    int count = 0;
    for (const auto& [from, to] : renames_) count += BaseName(to) == fileName;
    return count;
  }

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    return real_.ReadFile(path, bytes);
  }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  common::Status CreateNew(const std::string& path, int mode, int& fd) override {
    if (Hits(FsCall::kCreate, path)) return Injected("create " + path);
    common::Status status = real_.CreateNew(path, mode, fd);
    if (status.ok()) open_[fd] = path;
    return status;
  }
  common::Status Write(int fd, std::string_view bytes) override {
    if (Hits(FsCall::kWrite, open_[fd])) {
      // A full disk takes part of the data before it refuses.
      real_.Write(fd, bytes.substr(0, bytes.size() / 2));
      return Injected("write " + open_[fd]);
    }
    return real_.Write(fd, bytes);
  }
  common::Status Sync(int fd) override {
    if (Hits(FsCall::kSync, open_[fd])) return Injected("fsync " + open_[fd]);
    return real_.Sync(fd);
  }
  common::Status Close(int fd) override {
    open_.erase(fd);
    return real_.Close(fd);
  }
  common::Status Rename(const std::string& from, const std::string& to) override {
    if (Hits(FsCall::kRename, to)) return Injected("rename " + from);
    common::Status status = real_.Rename(from, to);
    if (status.ok()) renames_.emplace_back(from, to);
    return status;
  }
  common::Status SyncDirectory(const std::string& dir) override { return real_.SyncDirectory(dir); }
  common::Status Remove(const std::string& path) override { return real_.Remove(path); }
  common::Status MakeDirectories(const std::string& dir, int mode) override {
    if (armed_ && fault_.call == FsCall::kMakeDirectories && Trimmed(dir) == Trimmed(fault_.folder))
      return Injected("mkdir " + dir);
    return real_.MakeDirectories(dir, mode);
  }
  std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }

 private:
  struct Fault {
    FsCall call;
    int error;
    std::string fileName;
    std::string folder;
  };

  static std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  static std::string Trimmed(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  bool Hits(FsCall call, const std::string& path) const {
    if (!armed_ || fault_.call != call) return false;
    const std::string name = BaseName(path);
    return name == fault_.fileName || name.starts_with("." + fault_.fileName + ".tmp-");
  }
  common::Status Injected(const std::string& what) const {
    return common::Status::FromErrno(fault_.error, what);
  }

  common::FileSystem& real_ = common::RealFileSystem();
  Fault fault_{};
  bool armed_ = false;
  std::map<int, std::string> open_;
  std::vector<std::pair<std::string, std::string>> renames_;
};

}  // namespace reliability_test
