#include "common/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "common/file_mode.h"
#include "common/unprivileged_child.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class FileLockTest : public ::testing::Test {
 protected:
  qlm_test::TestEnvironment env_;
  // Built from env_, so it must stay declared below it: members are initialised in declaration
  // order.
  std::string path_ = common::LockPathFor((env_.dataDir() / "Setting.xml").string());
  void SetUp() override { fs::create_directories(env_.dataDir()); }
};

TEST_F(FileLockTest, AHeldLockMakesAnotherProcessWaitAndThenFail) {
  EXPECT_EQ(fs::path(path_).filename(), ".Setting.xml.lock");
  common::FileLock held;
  ASSERT_TRUE(held.Acquire(path_, milliseconds(0)).ok());
  const std::string path = path_;
  // flock locks belong to the open file: another process must wait.
  const pid_t child = ::fork();
  // The child must leave through _exit. Returning would run the rest of the test and the fixture's
  // cleanup a second time. Exit code 0 means the lock was refused.
  if (child == 0) {
    common::FileLock other;
    ::_exit(other.Acquire(path, milliseconds(50)).ok() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a second holder got the lock";
  held.Release();
  common::FileLock again;
  EXPECT_TRUE(again.Acquire(path_, milliseconds(0)).ok());
}

TEST_F(FileLockTest, ALinkOrAFolderIsNoLockFile) {
  fs::create_symlink(env_.root() / "elsewhere", path_);
  common::FileLock lock;
  EXPECT_FALSE(lock.Acquire(path_, milliseconds(0)).ok());
  EXPECT_FALSE(fs::exists(env_.root() / "elsewhere")) << "nothing made through the link";
  // Removes the link itself, which frees the path for the folder.
  fs::remove(path_);
  fs::create_directory(path_);
  EXPECT_FALSE(lock.Acquire(path_, milliseconds(0)).ok());
}

TEST_F(FileLockTest, ALockFileLeftByAnotherUserCanStillBeLocked) {
  {
    // Under 077 a new file loses its group and other bits unless its mode is set explicitly, which
    // would shut out the child below.
    const mode_t saved = ::umask(077);
    common::FileLock byRoot;
    ASSERT_TRUE(byRoot.Acquire(path_, milliseconds(0)).ok());
    ::umask(saved);
  }
  qlm_test::OpenToOthers(env_.root(), env_.dataDir());
  const std::string path = path_;
  const int code = qlm_test::RunUnprivileged([&path] {
    common::FileLock lock;
    return lock.Acquire(path, milliseconds(100)).ok() ? 0 : 1;
  });
  if (code == qlm_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0);
}

// Only a lock file this process made gets the mode it makes them with; one
// that was there is someone's choice (an administrator's, another user's).
TEST_F(FileLockTest, OnlyALockFileItMadeGetsItsMode) {
  qlm_test::WriteFileText(path_, "");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  {
    common::FileLock lock;
    ASSERT_TRUE(lock.Acquire(path_, milliseconds(0)).ok());
  }
  EXPECT_EQ(qlm_test::ModeOf(path_), 0600);

  fs::remove(path_);
  const mode_t saved = ::umask(077);
  common::FileLock made;
  ASSERT_TRUE(made.Acquire(path_, milliseconds(0)).ok());
  ::umask(saved);
  EXPECT_EQ(qlm_test::ModeOf(path_), 0644);
}

// Root making the lock file in a folder of another user makes it theirs,
// and never enters a folder of theirs through a link.
TEST_F(FileLockTest, RootMakesALockFileInAUsersFolderForThatUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ASSERT_EQ(::chown(env_.dataDir().c_str(), 4242, 4242), 0);
  common::FileLock lock;
  ASSERT_TRUE(lock.Acquire(path_, milliseconds(0)).ok());
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4242u);
  EXPECT_EQ(info.st_gid, 4242u);

  const fs::path elsewhere = env_.root() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, env_.dataDir() / "linked");
  const std::string throughLink =
      common::LockPathFor((env_.dataDir() / "linked" / "Setting.ncfg").string());
  common::FileLock linked;
  EXPECT_FALSE(linked.Acquire(throughLink, milliseconds(0)).ok());
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
