// An administrator's run (sudo qlm-host ...) on the folders of another user:
// the owner keeps their files, and no link of theirs leads root elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/file_mode.h"
#include "common/unprivileged_child.h"
#include "host_process.h"
#include "support/test_environment.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// No account has it: files of this uid belong to nobody who could sign in.
constexpr uid_t kOwner = 4242;

class HostAsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  }

  // The whole test tree as the owner's: data, registry, log.
  void GiveTreeToOwner() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(env.root())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kOwner, kOwner), 0) << entry.path();
    }
    ASSERT_EQ(::lchown(env.root().c_str(), kOwner, kOwner), 0);
    qlm_test::OpenToOthers(env.root().root_path(), env.root());
    // The installation's resources, linked from the tree, must be readable.
    env.SetVariable("QLM_APP_DIR", std::string(QLM_TEST_SOURCE_DIR));
  }

  // Every entry below `dir` that is not the owner's.
  static std::vector<std::string> NotOwned(const fs::path& dir) {
    std::vector<std::string> foreign;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      struct stat info {};
      if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != kOwner ||
          info.st_gid != kOwner)
        foreign.push_back(entry.path().string());
    }
    return foreign;
  }

  qlm_test::TestEnvironment env;
};

TEST_F(HostAsRoot, WhatRootSavesInAUsersFoldersStaysTheirs) {
  fs::create_directories(env.dataDir());
  fs::create_directories(env.registryDir());
  env.SetVariable("QLM_LOG_FILE", std::nullopt);  // the log folder inside the data folder
  GiveTreeToOwner();

  ProcessResult root = RunHost({"--user", "501", "set", "user", "KSNickBuffer", "Alice"});
  ASSERT_EQ(root.exitCode, 0) << root.err;
  ASSERT_EQ(RunHost({"set", "app", "KSAutoHideRun", "1"}).exitCode, 0);
  ASSERT_TRUE(fs::exists(env.dataDir() / "logs" / "client.log"));
  EXPECT_THAT(NotOwned(env.root()), IsEmpty());

  ProcessResult get = RunHostAs(kOwner, {"--user", "501", "get", "user", "KSNickBuffer"});
  EXPECT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "Alice\n");
  EXPECT_EQ(RunHostAs(kOwner, {"get", "app", "KSAutoHideRun"}).out, "1\n");
  ProcessResult set = RunHostAs(kOwner, {"--user", "501", "set", "user", "KSNickBuffer", "Bob"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(RunHostAs(kOwner, {"set", "app", "KSAutoHideRun", "0"}).exitCode, 0);
}

// The program a root run would put in the boot service: the built qlm-host,
// copied into `folder`. It finds its libraries by their absolute run path.
fs::path CopyHostInto(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path program = folder / "qlm-host";
  fs::copy_file(QLM_TEST_HOST_PATH, program);
  return program;
}

ProcessResult RunProgram(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  return RunCommand(words);
}

TEST_F(HostAsRoot, AUsersBuildIsNeverPutInRootsBootService) {
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\nServiceStart=1\n");
  env.SetVariable("QLM_MODULE", std::string(QLM_TEST_MODULE_PATH));
  const fs::path build = env.root() / "home" / "build";
  const fs::path program = CopyHostInto(build / "bin");
  ASSERT_EQ(::chown(build.c_str(), kOwner, kOwner), 0);

  ProcessResult run = RunProgram(program, {"get", "app", "KSAutoHideRun"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_empty(env.serviceDir())) << "a unit starts the user's program at boot";
  EXPECT_THAT(env.Log(), HasSubstr("CNVStartHelper::InstallService refused: " + build.string() +
                                   " does not belong to root"));
  EXPECT_THAT(env.Log(), HasSubstr("CNVStartHelper::InstallService Failed."));

  // The same program where only root can change it is taken.
  ASSERT_EQ(::chown(build.c_str(), 0, 0), 0);
  ASSERT_EQ(RunProgram(program, {"get", "app", "KSAutoHideRun"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(env.serviceDir() / "norvo-service.service"));
}

TEST_F(HostAsRoot, AskingForTheServiceFromAFolderOthersMayWriteIsIgnored) {
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\nServiceStart=1\n");
  ASSERT_EQ(::chown((env.appDir() / "Data").c_str(), kOwner, kOwner), 0);
  ProcessResult run = RunHost({"get", "app", "KSAutoHideRun"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_empty(env.serviceDir()));
  EXPECT_THAT(env.Log(), HasSubstr("ServiceStart ignored: " + (env.appDir() / "Data").string() +
                                   " does not belong to root"));
}

struct PlantedLink {
  const char* name;
  const char* link;  // below the data folder, pointing at a folder of root's
  bool defaultLog;
};

class PlantedLinkTest : public HostAsRoot, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(PlantedLinkTest, RootNeverWritesThroughIt) {
  const fs::path elsewhere = env.root() / "root-only";
  fs::create_directories(elsewhere);
  fs::create_directories(env.dataDir());
  if (GetParam().defaultLog) env.SetVariable("QLM_LOG_FILE", std::nullopt);
  ASSERT_EQ(::chown(env.dataDir().c_str(), kOwner, kOwner), 0);
  fs::create_directory_symlink(elsewhere, env.dataDir() / GetParam().link);
  ASSERT_EQ(::lchown((env.dataDir() / GetParam().link).c_str(), kOwner, kOwner), 0);

  RunHost({"--user", "501", "set", "user", "KSNickBuffer", "Eve"});
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "root wrote into " << elsewhere;
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest,
                         ::testing::Values(PlantedLink{"UserFolder", "501", false},
                                           PlantedLink{"LogFolder", "logs", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
