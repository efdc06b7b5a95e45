// The real file system, counting every call and the time spent inside them,
// so that a benchmark can tell how many calls an operation makes and which
// share of its time is file I/O.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace qlm_bench {

// Passes each file operation on to the real file system and keeps a running tally around it. An
// override wraps its forwarding call in a lambda and hands it to Timed, which counts it, measures
// it and returns the real result unchanged. The two fsync operations also raise a second counter,
// so they appear in both totals. The tallies add up over the object's life until Reset, and they
// are plain members without locking, so calls and readings must not overlap across threads.
class CountingFileSystem final : public common::FileSystem {
 public:
  long calls = 0;
  // A subset of calls: one Write, one Sync and one SyncFolder give calls = 3 and syncs = 2.
  long syncs = 0;  // file and folder fsyncs
  std::chrono::nanoseconds inside{0};

  // Call this after any set-up and before the measured loop, or the set-up's calls are divided
  // among the measured operations too.
  void Reset() {
    calls = 0;
    syncs = 0;
    inside = std::chrono::nanoseconds(0);
  }

  // Timed(call): counts the call and the time spent inside it.
  template <typename Call>
  auto Timed(Call call) {
    // Counted before the call runs, so an operation that returns an error counts as well.
    ++calls;
    const auto start = std::chrono::steady_clock::now();
    // Holding the result lets the clock be read after the call; a call returning void would not
    // compile here.
    auto result = call();
    inside += std::chrono::steady_clock::now() - start;
    return result;
  }

  common::Status ReadFile(const std::string& path, std::string& bytes) override {
    return Timed([&] { return real_.ReadFile(path, bytes); });
  }
  common::Status ReadFileExpecting(const std::string& path, std::size_t size,
                                   std::string& bytes) override {
    return Timed([&] { return real_.ReadFileExpecting(path, size, bytes); });
  }
  bool Exists(const std::string& path) override {
    return Timed([&] { return real_.Exists(path); });
  }
  bool IsDirectory(const std::string& path) override {
    return Timed([&] { return real_.IsDirectory(path); });
  }
  common::Status CreateNew(const std::string& path, int mode, int& fd) override {
    return Timed([&] { return real_.CreateNew(path, mode, fd); });
  }
  common::Status Write(int fd, std::string_view bytes) override {
    return Timed([&] { return real_.Write(fd, bytes); });
  }
  common::Status Sync(int fd) override {
    // Raised outside Timed, which adds the same fsync to calls.
    ++syncs;
    return Timed([&] { return real_.Sync(fd); });
  }
  common::Status Close(int fd) override {
    return Timed([&] { return real_.Close(fd); });
  }
  common::Status Rename(const std::string& from, const std::string& to) override {
    return Timed([&] { return real_.Rename(from, to); });
  }
  common::Status Remove(const std::string& path) override {
    return Timed([&] { return real_.Remove(path); });
  }
  common::Status OpenFolder(const std::string& dir, common::OpenedFolder& folder) override {
    return Timed([&] { return real_.OpenFolder(dir, folder); });
  }
  common::Status CreateNewIn(const common::OpenedFolder& folder, const std::string& name, int mode,
                             int& fd) override {
    return Timed([&] { return real_.CreateNewIn(folder, name, mode, fd); });
  }
  common::Status RenameIn(const common::OpenedFolder& folder, const std::string& from,
                          const std::string& to) override {
    return Timed([&] { return real_.RenameIn(folder, from, to); });
  }
  common::Status RemoveIn(const common::OpenedFolder& folder, const std::string& name) override {
    return Timed([&] { return real_.RemoveIn(folder, name); });
  }
  common::Status SyncFolder(const common::OpenedFolder& folder) override {
    ++syncs;
    return Timed([&] { return real_.SyncFolder(folder); });
  }
  common::Status MakeDirectories(const std::string& dir, int mode) override {
    return Timed([&] { return real_.MakeDirectories(dir, mode); });
  }
  std::vector<std::string> List(const std::string& dir) override {
    return Timed([&] { return real_.List(dir); });
  }

 private:
  // A reference, not owned: separate counting objects keep separate tallies.
  common::FileSystem& real_ = common::RealFileSystem();
};

}  // namespace qlm_bench
