// A file system that holds one file in memory, so a loader that reads by
// path can be fed fuzz bytes without touching the disk. Writes are refused.
#pragma once

#include <string>
#include <utility>

#include "common/file_system.h"

namespace qlm_fuzz {

class MemoryFileSystem final : public common::FileSystem {
 public:
  MemoryFileSystem(std::string path, std::string bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)) {}

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    if (path != path_) return common::Status::NotFound(path);
    bytes = bytes_;
    return common::Status::Ok();
  }
  bool Exists(const std::string& path) override { return path == path_; }
  bool IsDirectory(const std::string&) override { return false; }
  common::Status CreateNew(const std::string&, int, int&) override { return Refused(); }
  common::Status Write(int, std::string_view) override { return Refused(); }
  common::Status Sync(int) override { return Refused(); }
  common::Status Close(int) override { return Refused(); }
  common::Status Rename(const std::string&, const std::string&) override { return Refused(); }
  common::Status Remove(const std::string&) override { return Refused(); }
  common::Status OpenFolder(const std::string&, common::OpenedFolder&) override {
    return Refused();
  }
  common::Status CreateNewIn(const common::OpenedFolder&, const std::string&, int, int&) override {
    return Refused();
  }
  common::Status RenameIn(const common::OpenedFolder&, const std::string&,
                          const std::string&) override {
    return Refused();
  }
  common::Status RemoveIn(const common::OpenedFolder&, const std::string&) override {
    return Refused();
  }
  common::Status SyncFolder(const common::OpenedFolder&) override { return Refused(); }
  common::Status MakeDirectories(const std::string&, int) override { return Refused(); }
  std::vector<std::string> List(const std::string&) override { return {}; }

 private:
  static common::Status Refused() { return common::Status::IoError("read-only"); }
  std::string path_;
  std::string bytes_;
};

}  // namespace qlm_fuzz
