// Where the host looks for the module, and the data folder check.
#include "cli/host_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_environment.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The real file system with one call made to fail.
class FailingFileSystem : public common::FileSystem {
 public:
  // The step that fails, fixed at construction. kNothing passes every call through, which lets the
  // success case run on the same class.
  enum class Fail { kNothing, kMakeDirectories, kCreate, kWrite };
  explicit FailingFileSystem(Fail fail) : fail_(fail) {}

  common::Status ReadFile(const std::string& p, std::string& b) override {
    return real_.ReadFile(p, b);
  }
  bool Exists(const std::string& p) override { return real_.Exists(p); }
  bool IsDirectory(const std::string& p) override { return real_.IsDirectory(p); }
  // Refuses before the real call, so no file appears on disk. CreateNewIn below fails under the
  // same value, so the test holds whichever of the two calls the check uses to make its probe.
  common::Status CreateNew(const std::string& p, int mode, int& fd) override {
    if (fail_ == Fail::kCreate) return common::Status::NoSpace("create " + p);
    return real_.CreateNew(p, mode, fd);
  }
  // Fails only after a real create has succeeded, so at this point a file exists and its
  // descriptor is open. The caller has to close and remove it, which is what the empty-folder
  // expectation below looks for.
  common::Status Write(int fd, std::string_view bytes) override {
    if (fail_ == Fail::kWrite) return common::Status::NoSpace("write");
    return real_.Write(fd, bytes);
  }
  common::Status Sync(int fd) override { return real_.Sync(fd); }
  common::Status Close(int fd) override { return real_.Close(fd); }
  common::Status Rename(const std::string& a, const std::string& b) override {
    return real_.Rename(a, b);
  }
  common::Status Remove(const std::string& p) override { return real_.Remove(p); }
  common::Status OpenFolder(const std::string& d, common::OpenedFolder& folder) override {
    return real_.OpenFolder(d, folder);
  }
  common::Status CreateNewIn(const common::OpenedFolder& folder, const std::string& name, int mode,
                             int& fd) override {
    if (fail_ == Fail::kCreate) return common::Status::NoSpace("create " + name);
    return real_.CreateNewIn(folder, name, mode, fd);
  }
  common::Status RenameIn(const common::OpenedFolder& folder, const std::string& a,
                          const std::string& b) override {
    return real_.RenameIn(folder, a, b);
  }
  common::Status RemoveIn(const common::OpenedFolder& folder, const std::string& name) override {
    return real_.RemoveIn(folder, name);
  }
  common::Status SyncFolder(const common::OpenedFolder& folder) override {
    return real_.SyncFolder(folder);
  }
  // Fails without making the folder, and with another kind of status than the two NoSpace failures
  // above.
  common::Status MakeDirectories(const std::string& d, int mode) override {
    if (fail_ == Fail::kMakeDirectories) return common::Status::IoError("mkdir " + d);
    return real_.MakeDirectories(d, mode);
  }
  std::vector<std::string> List(const std::string& d) override { return real_.List(d); }

 private:
  Fail fail_;
  // A reference, not a copy: this class does not own the real file system and only forwards to it.
  common::FileSystem& real_ = common::RealFileSystem();
};

TEST(DataFolderCheck, CreatesTheFolderAndLeavesNoProbeBehind) {
  qlm_test::TestEnvironment env;
  // Neither "new" nor "data" exists yet, so the check has to create a chain of folders and not
  // just the last one.
  std::string dir = (env.root() / "new" / "data").string() + "/";
  // The variable hides the namespace alias of the same name for ordinary use, but not in
  // fs::is_directory below: a name before :: is looked up only among namespaces and types.
  FailingFileSystem fs(FailingFileSystem::Fail::kNothing);
  ASSERT_TRUE(CheckDataFolder(fs, dir).ok());
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(DataFolderCheck, ReportsEachFailingStep) {
  qlm_test::TestEnvironment env;
  // is_empty throws for a missing folder, so the environment's data folder has to exist
  // beforehand; in the kMakeDirectories round nothing would create it.
  std::string dir = env.dataDir().string() + "/";
  for (auto fail : {FailingFileSystem::Fail::kMakeDirectories, FailingFileSystem::Fail::kCreate,
                    FailingFileSystem::Fail::kWrite}) {
    // The trace shows the number of the enumerator: 1 is kMakeDirectories, 2 kCreate, 3 kWrite.
    SCOPED_TRACE(static_cast<int>(fail));
    FailingFileSystem fs(fail);
    EXPECT_FALSE(CheckDataFolder(fs, dir).ok());
    EXPECT_TRUE(fs::is_empty(dir)) << "the probe is removed after a failed write";
  }
}

// Uses the real file system: a regular file cannot have children, so creating "file/d" fails
// whoever runs the test, root included.
TEST(DataFolderCheck, RefusesAPathUnderARegularFile) {
  qlm_test::TestEnvironment env;
  qlm_test::WriteFileText(env.root() / "file", "x");
  EXPECT_FALSE(
      CheckDataFolder(common::RealFileSystem(), (env.root() / "file" / "d").string()).ok());
}

// Both candidates are found from the folder of the binary: with prefix/bin given, they lie under
// prefix.
TEST(ModulePath, PrefersTheBuildTreeThenTheInstalledLayout) {
  qlm_test::TestEnvironment env;
  fs::path bin = env.root() / "prefix" / "bin";
  fs::create_directories(bin);
  fs::path installed = env.root() / "prefix" / QLM_INSTALL_LIBDIR / "norvo" / "libqlmsetting.so";
  // Nothing has been written at the installed path, yet it is returned: it is the answer when the
  // build tree has no module, not the result of a search.
  EXPECT_EQ(DefaultModulePath(bin.string()), installed.string());
  // An empty file is enough, because the choice rests on the file being there and nothing is
  // loaded.
  qlm_test::WriteFileText(env.root() / "prefix" / "lib" / "libqlmsetting.so", "");
  EXPECT_EQ(DefaultModulePath(bin.string()),
            (env.root() / "prefix" / "lib" / "libqlmsetting.so").string());
}

TEST(ModulePath, OptionWinsOverTheVariable) {
  qlm_test::TestEnvironment env;
  env.SetVariable("QLM_MODULE", "/from/variable.so");
  // The variable is still set here, so this shows precedence; the next line shows the fallback
  // when no option is given.
  EXPECT_EQ(ResolveModulePath(std::string("/from/option.so")), "/from/option.so");
  EXPECT_EQ(ResolveModulePath(std::nullopt), "/from/variable.so");
}

TEST(AppDirectory, AnUnsetVariableGetsAFolderWithResourcesAndASetOneIsKept) {
  qlm_test::TestEnvironment env;
  env.SetVariable("QLM_APP_DIR", std::nullopt);
  EnsureAppDirectoryVariable();
  const char* chosen = std::getenv("QLM_APP_DIR");
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(fs::is_directory(fs::path(chosen) / "resources")) << chosen;

  // The trailing slash is part of the check: a value already set must come back byte for byte, not
  // normalized.
  env.SetVariable("QLM_APP_DIR", env.appDir().string() + "/");
  EnsureAppDirectoryVariable();
  EXPECT_STREQ(std::getenv("QLM_APP_DIR"), (env.appDir().string() + "/").c_str());
}

}  // namespace
}  // namespace host
