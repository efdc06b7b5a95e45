// The tests' one fault-injecting file system: it passes everything to the
// real one, except the operations a test tells it to fail with an errno of
// its choice, on every file or only on the files of one name (the file and
// the temporary files of its saves), so that one copy of the settings fails
// while the others are saved as usual. It counts the operations that ran,
// remembers what was renamed onto what, and can act just before an operation.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/file_system.h"

namespace qlm_test {

enum class FsOp {
  kRead,
  kOpenFolder,
  kCreate,
  kWrite,
  kSync,
  kClose,
  kRename,
  kSyncDirectory,
  kMakeDirectories
};

class FaultFileSystem final : public common::FileSystem {
 public:
  // Every later `op` fails with `error`.
  void Fail(FsOp op, int error) { faults_[op] = Fault{error, true, {}, {}}; }
  // Every later `op` on a file named `fileName` (or on `folder`, for
  // kMakeDirectories and kOpenFolder) fails with `error`.
  void Fail(FsOp op, int error, std::string fileName, std::string folder = {}) {
    faults_[op] = Fault{error, false, std::move(fileName), std::move(folder)};
  }
  void Heal() { faults_.clear(); }
  // Runs `action` once, just before the next `op`: for what another process
  // might do to the files in the middle of a save.
  void Before(FsOp op, std::function<void()> action) { before_[op] = std::move(action); }

  int Calls(FsOp op) const {
    auto found = calls_.find(op);
    return found == calls_.end() ? 0 : found->second;
  }
  // Renames whose target is named `fileName`.
  int RenamesOnto(const std::string& fileName) const {
    int count = 0;
    for (const auto& [from, to] : renames_) count += BaseName(to) == fileName;
    return count;
  }

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    if (auto error = Enter(FsOp::kRead, path)) return Injected(*error, "read " + path);
    return real_.ReadFile(path, bytes);
  }
  common::Status ReadFileExpecting(const std::string& path, std::size_t size,
                                   std::string& bytes) override {
    if (auto error = Enter(FsOp::kRead, path)) return Injected(*error, "read " + path);
    return real_.ReadFileExpecting(path, size, bytes);
  }
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
  common::Status CreateNew(const std::string& path, int mode, int& fd) override {
    if (auto error = Enter(FsOp::kCreate, path)) return Injected(*error, "create " + path);
    common::Status status = real_.CreateNew(path, mode, fd);
    if (status.ok()) open_[fd] = path;
    return status;
  }
  common::Status Write(int fd, std::string_view bytes) override {
    if (auto error = Enter(FsOp::kWrite, open_[fd])) {
      // A full disk takes part of the data before it refuses.
      real_.Write(fd, bytes.substr(0, bytes.size() / 2));
      return Injected(*error, "write " + open_[fd]);
    }
    return real_.Write(fd, bytes);
  }
  common::Status Sync(int fd) override {
    if (auto error = Enter(FsOp::kSync, open_[fd])) return Injected(*error, "fsync " + open_[fd]);
    return real_.Sync(fd);
  }
  common::Status Close(int fd) override {
    const std::string path = open_[fd];
    open_.erase(fd);
    if (auto error = Enter(FsOp::kClose, path)) {
      real_.Close(fd);  // the descriptor is gone either way, as with close(2)
      return Injected(*error, "close " + path);
    }
    return real_.Close(fd);
  }
  common::Status Rename(const std::string& from, const std::string& to) override {
    if (auto error = Enter(FsOp::kRename, to)) return Injected(*error, "rename " + from);
    common::Status status = real_.Rename(from, to);
    if (status.ok()) renames_.emplace_back(from, to);
    return status;
  }
  common::Status Remove(const std::string& path) override { return real_.Remove(path); }
  common::Status OpenFolder(const std::string& dir, common::OpenedFolder& folder) override {
    if (auto error = Enter(FsOp::kOpenFolder, dir)) return Injected(*error, "open folder " + dir);
    return real_.OpenFolder(dir, folder);
  }
  common::Status CreateNewIn(const common::OpenedFolder& folder, const std::string& name, int mode,
                             int& fd) override {
    const std::string path = folder.PathOf(name);
    if (auto error = Enter(FsOp::kCreate, path)) return Injected(*error, "create " + path);
    common::Status status = real_.CreateNewIn(folder, name, mode, fd);
    if (status.ok()) open_[fd] = path;
    return status;
  }
  common::Status RenameIn(const common::OpenedFolder& folder, const std::string& from,
                          const std::string& to) override {
    if (auto error = Enter(FsOp::kRename, to))
      return Injected(*error, "rename " + folder.PathOf(from));
    common::Status status = real_.RenameIn(folder, from, to);
    if (status.ok()) renames_.emplace_back(folder.PathOf(from), folder.PathOf(to));
    return status;
  }
  common::Status RemoveIn(const common::OpenedFolder& folder, const std::string& name) override {
    return real_.RemoveIn(folder, name);
  }
  common::Status SyncFolder(const common::OpenedFolder& folder) override {
    if (auto error = Enter(FsOp::kSyncDirectory, folder.path()))
      return Injected(*error, "fsync " + folder.path());
    return real_.SyncFolder(folder);
  }
  common::Status MakeDirectories(const std::string& dir, int mode) override {
    if (auto error = Enter(FsOp::kMakeDirectories, dir)) return Injected(*error, "mkdir " + dir);
    return real_.MakeDirectories(dir, mode);
  }
  std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }

 private:
  struct Fault {
    int error;
    bool everywhere;
    std::string fileName;
    std::string folder;  // for kMakeDirectories and kOpenFolder
  };

  static std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  static std::string Trimmed(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  static bool Applies(FsOp op, const Fault& fault, const std::string& path) {
    if (fault.everywhere) return true;
    if (op == FsOp::kMakeDirectories || op == FsOp::kOpenFolder)
      return Trimmed(path) == Trimmed(fault.folder);
    const std::string name = BaseName(path);
    return name == fault.fileName || name.starts_with("." + fault.fileName + ".tmp-");
  }
  // Counts the call; the errno to fail it with, if it is to fail.
  std::optional<int> Enter(FsOp op, const std::string& path) {
    ++calls_[op];
    if (auto action = before_.extract(op)) action.mapped()();
    auto found = faults_.find(op);
    if (found == faults_.end() || !Applies(op, found->second, path)) return std::nullopt;
    return found->second.error;
  }
  static common::Status Injected(int error, const std::string& what) {
    return common::Status::FromErrno(error, what);
  }

  common::FileSystem& real_ = common::RealFileSystem();
  std::map<FsOp, Fault> faults_;
  std::map<FsOp, std::function<void()>> before_;
  std::map<FsOp, int> calls_;
  std::map<int, std::string> open_;
  std::vector<std::pair<std::string, std::string>> renames_;
};

}  // namespace qlm_test
