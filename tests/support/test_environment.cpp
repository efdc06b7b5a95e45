/*
 * Gives a test a fresh folder tree under the system's temporary directory and points the program's
 * environment variables at it. The constructor makes the tree and then sets the variables through
 * SetVariable, which notes each variable's earlier state in saved_. The destructor plays saved_
 * back before it deletes the tree, so changes a test makes through SetVariable are undone too.
 */
#include "support/test_environment.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qlm_test {
namespace fs = std::filesystem;

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

TestEnvironment::TestEnvironment() {
  std::string pattern = (fs::temp_directory_path() / "qlm-test-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so pattern holds the real folder name afterwards;
  // the folder helpers all build on root_.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const auto& dir :
       {appDir() / "Data", dataDir(), registryDir(), autostartDir(), serviceDir()})
    fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(QLM_TEST_SOURCE_DIR) / "resources", appDir() / "resources");

  auto withSlash = [](const fs::path& p) { return p.string() + "/"; };
  SetVariable("QLM_APP_DIR", withSlash(appDir()));
  SetVariable("QLM_DATA_DIR", withSlash(dataDir()));
  SetVariable("QLM_REGISTRY_DIR", withSlash(registryDir()));
  SetVariable("QLM_AUTOSTART_DIR", withSlash(autostartDir()));
  SetVariable("QLM_SERVICE_DIR", withSlash(serviceDir()));
  SetVariable("QLM_LOG_FILE", logFile().string());
  SetVariable("QLM_ADMIN", "1");
  SetVariable("QLM_QUIT_AND_UPDATE", std::nullopt);
  SetVariable("QLM_SERVICE_LOCK", std::nullopt);
  SetVariable("XDG_DOWNLOAD_DIR", (root_ / "downloads").string());
}

TestEnvironment::~TestEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // With an error_code a failed removal does not throw out of the destructor. The resources link
  // is removed as a link, without touching its target.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void TestEnvironment::SetVariable(const std::string& name, std::optional<std::string> value) {
  // Only the first change of a name is recorded: after setting it to 1 and then 2, the destructor
  // still restores the value from before the object, or unsets it if there was none.
  if (!saved_.count(name)) {
    const char* previous = std::getenv(name.c_str());
    saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
  }
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

void TestEnvironment::WriteDataFile(const std::string& name, const std::string& text) {
  WriteFileText(appDir() / "Data" / name, text);
}

std::string TestEnvironment::Log() const { return ReadFileText(logFile()); }

}  // namespace qlm_test
