// A private set of folders for one benchmark run, found by the module through
// the QLM_* variables, on the same file system as /tmp (or $TMPDIR).
// Everything is removed when the object goes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace qlm_bench {

// A new folder that no one else can have made or linked beforehand (mkdtemp,
// mode 0700), under /tmp or $TMPDIR. A benchmark without one cannot run.
inline std::filesystem::path MakeScratchFolder(const char* prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

class BenchFolders {
 public:
  BenchFolders() : root_(MakeScratchFolder("qlm-bench")) {
    for (const char* part : {"app", "data", "registry", "autostart", "service"})
      std::filesystem::create_directories(root_ / part);
    Set("QLM_APP_DIR", root_ / "app");
    Set("QLM_DATA_DIR", root_ / "data");
    Set("QLM_REGISTRY_DIR", root_ / "registry");
    Set("QLM_AUTOSTART_DIR", root_ / "autostart");
    Set("QLM_SERVICE_DIR", root_ / "service");
    ::setenv("QLM_LOG_FILE", (root_ / "client.log").c_str(), 1);
    ::setenv("QLM_ADMIN", "1", 1);
  }
  ~BenchFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchFolders(const BenchFolders&) = delete;
  BenchFolders& operator=(const BenchFolders&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path dataDir() const { return root_ / "data"; }
  std::filesystem::path userDir() const { return root_ / "data" / "501"; }

 private:
  static void Set(const char* name, const std::filesystem::path& folder) {
    ::setenv(name, (folder.string() + "/").c_str(), 1);
  }
  std::filesystem::path root_;
};

}  // namespace qlm_bench
