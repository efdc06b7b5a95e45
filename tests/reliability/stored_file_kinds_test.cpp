// What the reference host does when something other than a readable file of
// its own stands where a stored settings file belongs: it never hangs, says
// what it found in the log and its exit status, and moves nothing aside that
// it may not read or that is no file.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "common/file_mode.h"
#include "common/special_files.h"
#include "common/unprivileged_child.h"
#include "settings_copies.h"
#include "support/test_environment.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;
using qlm_test::SpecialFile;

enum class StoredFile { kAppFile, kUserFile, kRegistryCopy };

const char* NameOf(StoredFile file) {
  switch (file) {
    case StoredFile::kAppFile:
      return "Setting.xml";
    case StoredFile::kUserFile:
      return "Setting.ncfg";
    case StoredFile::kRegistryCopy:
      break;
  }
  return "RegistryCopy";
}

fs::path PathOf(const qlm_test::TestEnvironment& env, StoredFile file) {
  switch (file) {
    case StoredFile::kAppFile:
      return env.dataDir() / "Setting.xml";
    case StoredFile::kUserFile:
      return env.dataDir() / "501" / "Setting.ncfg";
    case StoredFile::kRegistryCopy:
      break;
  }
  return RegistryKeyFolder(env.registryDir(), kUserRegistryPath) / "Setting.value";
}

// A write of the file's family; the registry copy is read at login only
// when there is no user file.
std::vector<std::string> CommandFor(StoredFile file) {
  if (file == StoredFile::kAppFile) return {QLM_TEST_HOST_PATH, "set", "app", "KSAutoHideRun", "1"};
  return {QLM_TEST_HOST_PATH, "--user", "501", "set", "user", "KSNickBuffer", "Alice"};
}

int MovedAside(const fs::path& file) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    count += entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-");
  return count;
}

TEST(StoredFileKindsTest, SpecialFilesNeverHangAndAreToldOrMovedAside) {
  for (StoredFile file : {StoredFile::kAppFile, StoredFile::kUserFile, StoredFile::kRegistryCopy}) {
    for (SpecialFile kind : qlm_test::AllSpecialFiles()) {
      SCOPED_TRACE(std::string(NameOf(file)) + " " + qlm_test::NameOf(kind));
      qlm_test::TestEnvironment env;
      const fs::path path = PathOf(env, file);
      ASSERT_TRUE(qlm_test::MakeSpecialFile(kind, path));
      const ChildOutcome run = RunChild(CommandFor(file), std::nullopt, std::chrono::seconds(30));
      ASSERT_FALSE(run.killed) << "the host hung";
      const std::string log = env.Log();
      const bool oversize = kind == SpecialFile::kSparseOverTheLimit;
      if (file == StoredFile::kRegistryCopy) {
        // Only a copy: the save goes on, what stood there is replaced or the failure logged.
        EXPECT_EQ(run.exitCode, 0) << log;
        continue;
      }
      if (oversize) {
        EXPECT_EQ(run.exitCode, 0) << log;
        EXPECT_EQ(MovedAside(path), 1) << "kept aside, as a file that does not parse";
        EXPECT_TRUE(fs::is_regular_file(path));
      } else {
        EXPECT_EQ(run.exitCode, 1) << "the change did not reach the disk";
        EXPECT_NE(log.find("left alone"), std::string::npos) << log;
        EXPECT_EQ(MovedAside(path), 0);
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path))) << "left where it was";
      }
    }
  }
}

// Under a narrow umask the files are still 0600 and their folders 0700, so
// the next start reads them instead of moving them aside.
TEST(StoredFileKindsTest, ModesDoNotDependOnTheUmask) {
  qlm_test::TestEnvironment env;
  fs::remove_all(env.dataDir());
  const mode_t saved = ::umask(0477);
  const ChildOutcome set = RunChild(CommandFor(StoredFile::kUserFile), std::nullopt);
  const ChildOutcome setApp = RunChild(CommandFor(StoredFile::kAppFile), std::nullopt);
  ::umask(saved);
  ASSERT_EQ(set.exitCode, 0);
  ASSERT_EQ(setApp.exitCode, 0);
  EXPECT_EQ(qlm_test::ModeOf(PathOf(env, StoredFile::kAppFile)), 0600);
  EXPECT_EQ(qlm_test::ModeOf(PathOf(env, StoredFile::kUserFile)), 0600);
  EXPECT_EQ(qlm_test::ModeOf(PathOf(env, StoredFile::kRegistryCopy)), 0600);
  EXPECT_EQ(qlm_test::ModeOf(env.dataDir()), 0700);
  EXPECT_EQ(qlm_test::ModeOf(PathOf(env, StoredFile::kUserFile).parent_path()), 0700);
  const SettingsCopy user = ReadUserFile(PathOf(env, StoredFile::kUserFile),
                                         std::vector<const wchar_t*>{L"KSNickBuffer"});
  EXPECT_EQ(user.values.at(L"KSNickBuffer"), L"Alice");
  EXPECT_EQ(MovedAside(PathOf(env, StoredFile::kAppFile)), 0);
}

// Runs the host as "nobody" (a file the rights refuse cannot be made as root).
int RunHostUnprivileged(const std::vector<std::string>& args) {
  return qlm_test::RunUnprivileged([&args] {
    std::vector<char*> argv;
    for (const std::string& word : args) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::alarm(30);  // a hang ends the child, and shows as a failed status
    ::execv(argv[0], argv.data());
    return 127;
  });
}

TEST(StoredFileKindsTest, AFileWithoutReadRightsIsLeftAloneAndTheSaveFails) {
  for (StoredFile file : {StoredFile::kAppFile, StoredFile::kUserFile}) {
    SCOPED_TRACE(NameOf(file));
    qlm_test::TestEnvironment env;
    const fs::path path = PathOf(env, file);
    qlm_test::WriteFileText(path, "written by a run as root");
    fs::permissions(path, fs::perms::none);
    const fs::path logs = env.root() / "logs";
    fs::create_directories(logs);
    env.SetVariable("QLM_LOG_FILE", (logs / "client.log").string());
    for (const fs::path& folder : {env.dataDir(), path.parent_path(), logs})
      fs::permissions(folder, fs::perms::all);
    qlm_test::OpenToOthers(env.root(), env.dataDir());

    const int code = RunHostUnprivileged(CommandFor(file));
    if (code == qlm_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(qlm_test::ReadFileText(path), "written by a run as root");
    EXPECT_EQ(MovedAside(path), 0);
    const std::string log = qlm_test::ReadFileText(logs / "client.log");
    EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace reliability_test
