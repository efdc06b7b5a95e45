/*
 * Checks that permission bits come out as requested whatever the process umask is, both for files
 * saved atomically and for the folders made on the way. ScopedUmask limits the changed mask to the
 * calls under test, and ModeOf reads the result from disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/file_mode.h"
#include "common/file_system.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::ModeOf;

// Sets the process's umask until the object goes.
class ScopedUmask {
 public:
  // umask returns the old mask as it sets the new one, so one call does both.
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(FileModeTest, SavedFilesAndNewFoldersGetTheirModeWhateverTheUmask) {
  // The last two masks take bits from the owner too: 0600 under 0477 leaves 0200, so passing the
  // mode at creation is not enough.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0477}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    qlm_test::TestEnvironment env;
    const fs::path file = env.dataDir() / "501" / "deeper" / "Setting.ncfg";
    {
      ScopedUmask scoped(mask);
      ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(), file.string(), "x").ok());
      ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(),
                                              (env.dataDir() / "norvo.desktop").string(), "y", 0644)
                      .ok());
    }
    EXPECT_EQ(ModeOf(file), 0600);
    EXPECT_EQ(ModeOf(env.dataDir() / "norvo.desktop"), 0644);
    EXPECT_EQ(ModeOf(file.parent_path()), 0700);
    EXPECT_EQ(ModeOf(file.parent_path().parent_path()), 0700);
  }
}

TEST(FileModeTest, FoldersThatExistKeepTheirMode) {
  qlm_test::TestEnvironment env;
  const fs::path shared = env.root() / "shared";
  fs::create_directories(shared);
  // Set explicitly, so that the starting mode does not depend on the umask of the test run.
  fs::permissions(shared, fs::perms(0755));
  ScopedUmask scoped(0077);
  ASSERT_TRUE(common::RealFileSystem().MakeDirectories((shared / "own").string(), 0700).ok());
  EXPECT_EQ(ModeOf(shared), 0755);
  EXPECT_EQ(ModeOf(shared / "own"), 0700);
}

}  // namespace
