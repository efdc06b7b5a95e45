// The log's file system as the operating system's, counting every call, on
// a clock that moves only when the test moves it. Installed for the
// process's log while the object lives.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "nvcommon/client_log.h"
#include "nvcommon/log_file.h"

namespace qlm_test {

class CountingLogFiles final : public nvcommon::LogFileSystem {
 public:
  struct Counts {
    int opens = 0;
    int identityChecks = 0;
    int appends = 0;
    int closes = 0;
    bool operator==(const Counts&) const = default;
  };

  CountingLogFiles() { nvcommon::InstallLogFileSystem(this); }
  ~CountingLogFiles() override { nvcommon::InstallLogFileSystem(nullptr); }
  CountingLogFiles(const CountingLogFiles&) = delete;
  CountingLogFiles& operator=(const CountingLogFiles&) = delete;

  int OpenForAppend(const std::string& path, nvcommon::FileIdentity& identity) override {
    ++counts.opens;
    return real_.OpenForAppend(path, identity);
  }
  std::optional<nvcommon::FileIdentity> IdentityOf(const std::string& path) override {
    ++counts.identityChecks;
    return real_.IdentityOf(path);
  }
  bool Append(int fd, std::string_view bytes) override {
    ++counts.appends;
    return real_.Append(fd, bytes);
  }
  void Close(int fd) override {
    ++counts.closes;
    real_.Close(fd);
  }
  std::chrono::steady_clock::time_point Now() override { return now; }

  void Advance(std::chrono::milliseconds by) { now += by; }

  Counts counts;
  std::chrono::steady_clock::time_point now{};

 private:
  nvcommon::LogFileSystem& real_ = nvcommon::RealLogFileSystem();
};

}  // namespace qlm_test
