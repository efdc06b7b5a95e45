// A private set of folders for one test, found through the QLM_* variables:
// an installation folder (with the tree's resources linked in), a data
// folder, a registry hive, auto-start and service folders and a log file.
// Administrator rights are on unless a test turns them off. Everything is
// restored and removed when the object goes.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace qlm_test {

class TestEnvironment {
 public:
  TestEnvironment();
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path appDir() const { return root_ / "app"; }
  std::filesystem::path dataDir() const { return root_ / "data"; }
  std::filesystem::path registryDir() const { return root_ / "registry"; }
  std::filesystem::path autostartDir() const { return root_ / "autostart"; }
  std::filesystem::path serviceDir() const { return root_ / "service"; }
  std::filesystem::path logFile() const { return root_ / "client.log"; }

  // Sets (or, with nullopt, unsets) a variable until the object goes.
  void SetVariable(const std::string& name, std::optional<std::string> value);
  // Writes <app dir>/Data/<name> (e.g. "Custom.ini", "NVSetting.ini").
  void WriteDataFile(const std::string& name, const std::string& text);
  // The whole log so far.
  std::string Log() const;

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

}  // namespace qlm_test
