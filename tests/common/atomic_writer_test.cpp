#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "common/file_lock.h"
#include "common/file_mode.h"
#include "common/file_system.h"
#include "common/unprivileged_child.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::FaultFileSystem;
using qlm_test::FsOp;
using qlm_test::ModeOf;
using qlm_test::ReadFileText;
using qlm_test::WriteFileText;

// Matches the marker anywhere in a name, so it finds temporaries of any target, hidden or not. The
// iterator does not descend, so the caller must pass the very folder that holds the target.
std::vector<std::string> TemporariesIn(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

class AtomicWriterTest : public ::testing::Test {
 protected:
  // Members are initialised in order of declaration, and each of the next two is built from the
  // one before it, so this order must stay.
  qlm_test::TestEnvironment env_;
  fs::path dir_ = env_.dataDir();
  fs::path target_ = dir_ / "Setting.xml";
};

// Neither "a" nor "b" exists at the start, so the save has to make both levels. Folders must come
// out as 0700 and the file as 0600, which gives access to the owner alone.
TEST_F(AtomicWriterTest, CreatesFoldersAndFileWithPrivateModes) {
  fs::path nested = dir_ / "a" / "b" / "Setting.ncfg";
  ASSERT_TRUE(
      common::WriteFileAtomically(common::RealFileSystem(), nested.string(), "secret").ok());
  EXPECT_EQ(ReadFileText(nested), "secret");
  EXPECT_EQ(ModeOf(nested), 0600);
  EXPECT_EQ(ModeOf(dir_ / "a"), 0700);
  EXPECT_EQ(ModeOf(dir_ / "a" / "b"), 0700);
  EXPECT_TRUE(TemporariesIn(nested.parent_path()).empty());
}

TEST_F(AtomicWriterTest, ReplacesContentWholeIncludingEmptyAndBinary) {
  // Longer than each text that follows, so writing in place without truncation would leave a tail
  // of old bytes.
  WriteFileText(target_, "a much longer old content than the new one");
  // The explicit length keeps the bytes after the NUL; without it the string would end after "x".
  const std::string binary("x\0y\r\n", 5);
  for (const std::string& bytes : {std::string("new"), std::string(), binary}) {
    ASSERT_TRUE(
        common::WriteFileAtomically(common::RealFileSystem(), target_.string(), bytes).ok());
    EXPECT_EQ(ReadFileText(target_), bytes);
  }
  EXPECT_TRUE(TemporariesIn(dir_).empty());
}

TEST_F(AtomicWriterTest, TemporaryNamesAreHiddenBesideTheTarget) {
  EXPECT_EQ(common::TemporaryPrefixFor("/x/y/Setting.xml"), "/x/y/.Setting.xml.tmp-");
  // A bare name gets "./", which keeps the temporary in the target's own folder, so the rename
  // stays within one file system.
  EXPECT_EQ(common::TemporaryPrefixFor("Setting.xml"), "./.Setting.xml.tmp-");
}

TEST_F(AtomicWriterTest, RefusesPathsWithoutAFileName) {
  // A trailing slash, a last part of ".." and an empty path: none of them names a file to replace.
  for (std::string path : {dir_.string() + "/", dir_.string() + "/..", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(common::WriteFileAtomically(common::RealFileSystem(), path, "x").code(),
              common::StatusCode::kInvalidArgument);
  }
}

// One failing operation, the errno it gives and the status code the save must turn that into. The
// name becomes part of the test's name.
struct Fault {
  const char* name;
  FsOp op;
  int error;
  common::StatusCode code;
};

class AtomicWriterFaultTest : public AtomicWriterTest,
                              public ::testing::WithParamInterface<Fault> {};

TEST_P(AtomicWriterFaultTest, FailedSaveKeepsOldFileAndLeavesNoTemporary) {
  WriteFileText(target_, "old content");
  FaultFileSystem faulty;
  faulty.Fail(GetParam().op, GetParam().error);

  common::Status status = common::WriteFileAtomically(faulty, target_.string(), "new content");

  EXPECT_EQ(status.code(), GetParam().code) << status.ToString();
  EXPECT_EQ(ReadFileText(target_), "old content");
  EXPECT_TRUE(TemporariesIn(dir_).empty());
  // After a failed write or sync the bytes may be incomplete, so the rename must not even be
  // tried. The rename fault needs that call to happen, so the count is not checked for every case.
  if (GetParam().op == FsOp::kWrite || GetParam().op == FsOp::kSync) {
    EXPECT_EQ(faulty.Calls(FsOp::kRename), 0) << "a file that may be torn was published";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AtomicWriterFaultTest,
    ::testing::Values(Fault{"FolderOpenRefused", FsOp::kOpenFolder, EACCES,
                            common::StatusCode::kPermissionDenied},
                      Fault{"CreateRefused", FsOp::kCreate, EIO, common::StatusCode::kIoError},
                      Fault{"DiskFullOnWrite", FsOp::kWrite, ENOSPC, common::StatusCode::kNoSpace},
                      Fault{"QuotaOnWrite", FsOp::kWrite, EDQUOT, common::StatusCode::kNoSpace},
                      Fault{"WriteError", FsOp::kWrite, EIO, common::StatusCode::kIoError},
                      Fault{"FsyncError", FsOp::kSync, EIO, common::StatusCode::kIoError},
                      Fault{"FsyncDiskFull", FsOp::kSync, ENOSPC, common::StatusCode::kNoSpace},
                      Fault{"CloseError", FsOp::kClose, EIO, common::StatusCode::kIoError},
                      Fault{"RenameError", FsOp::kRename, EIO, common::StatusCode::kIoError}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(AtomicWriterTest, FailedFolderSyncIsReportedAfterTheRename) {
  WriteFileText(target_, "old content");
  FaultFileSystem faulty;
  faulty.Fail(FsOp::kSyncDirectory, EIO);
  common::Status status = common::WriteFileAtomically(faulty, target_.string(), "new content");
  // The rename is done and cannot be undone: the caller learns the save is not durable.
  EXPECT_FALSE(status.ok());
  // A failed status therefore does not tell a caller that the old file is still in place.
  EXPECT_EQ(ReadFileText(target_), "new content");
  EXPECT_TRUE(TemporariesIn(dir_).empty());
}

TEST_F(AtomicWriterTest, MissingFolderThatCannotBeMadeFails) {
  FaultFileSystem faulty;
  faulty.Fail(FsOp::kMakeDirectories, ENOSPC);
  // The folder must not exist, so that the save depends on making it.
  fs::path inMissing = dir_ / "missing" / "Setting.xml";
  EXPECT_EQ(common::WriteFileAtomically(faulty, inMissing.string(), "x").code(),
            common::StatusCode::kNoSpace);
  EXPECT_FALSE(fs::exists(inMissing));
}

// The create, the rename and the folder's fsync happen in one folder: one
// moved away in the middle of a save gets all of it, and whatever took its
// name gets nothing (a rename by path would fail and leave the temporary
// behind, a folder fsync by path would sync the wrong folder).
TEST_F(AtomicWriterTest, AFolderMovedDuringTheSaveGetsTheWholeSave) {
  WriteFileText(target_, "old content");
  const fs::path moved = env_.root() / "moved";
  FaultFileSystem faulty;
  faulty.Before(FsOp::kWrite, [&] {
    fs::rename(dir_, moved);
    fs::create_directory(dir_);
  });
  ASSERT_TRUE(common::WriteFileAtomically(faulty, target_.string(), "new content").ok());
  EXPECT_EQ(ReadFileText(moved / "Setting.xml"), "new content");
  EXPECT_TRUE(TemporariesIn(moved).empty());
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(faulty.Calls(FsOp::kSyncDirectory), 1);
}

// A save beside a held lock goes through the folder the lock holds open (as
// root; any other process names the lock file by its path, and the save
// opens its own folder). One in another folder, or in one that vanished
// since the lock was taken, opens its own.
TEST_F(AtomicWriterTest, ASaveBesideAHeldLockGoesThroughItsFolder) {
  WriteFileText(target_, "old content");
  common::FileLock lock;
  ASSERT_TRUE(
      lock.Acquire(common::LockPathFor(target_.string()), std::chrono::milliseconds(0)).ok());
  const int ownOpens = ::geteuid() == 0 ? 0 : 1;
  FaultFileSystem faulty;
  faulty.Fail(FsOp::kRename, EIO);
  EXPECT_FALSE(common::WriteFileAtomically(faulty, lock.folder(), target_.string(), "new").ok());
  EXPECT_EQ(ReadFileText(target_), "old content");
  EXPECT_TRUE(TemporariesIn(dir_).empty());
  faulty.Heal();
  ASSERT_TRUE(common::WriteFileAtomically(faulty, lock.folder(), target_.string(), "new").ok());
  EXPECT_EQ(ReadFileText(target_), "new");
  EXPECT_EQ(faulty.Calls(FsOp::kOpenFolder), 2 * ownOpens);

  const fs::path other = dir_ / "other" / "Setting.xml";
  ASSERT_TRUE(common::WriteFileAtomically(faulty, lock.folder(), other.string(), "other").ok());
  EXPECT_EQ(ReadFileText(other), "other");
  EXPECT_EQ(ReadFileText(target_), "new");

  fs::remove_all(dir_);
  ASSERT_TRUE(common::WriteFileAtomically(faulty, lock.folder(), target_.string(), "again").ok());
  EXPECT_EQ(ReadFileText(target_), "again");
  EXPECT_TRUE(TemporariesIn(dir_).empty());
}

// Root saving in a user's folder (an administrator's sudo run): the file
// goes to the folder's owner, and a link at the folder's name is refused,
// while the same link is followed for its owner: whether the process is
// root is asked at each save, never remembered across a fork.
TEST_F(AtomicWriterTest, AsRootAUsersFolderKeepsItsFilesAndItsLinksAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
  const fs::path nested = dir_ / "501" / "Setting.ncfg";
  ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(), nested.string(), "x").ok());
  for (const fs::path& made : {nested, nested.parent_path()}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody) << made;
    EXPECT_EQ(info.st_gid, kNobody) << made;
  }

  const fs::path elsewhere = env_.root() / "elsewhere";
  fs::create_directory(elsewhere);
  ASSERT_EQ(::chown(elsewhere.c_str(), kNobody, kNobody), 0);
  const fs::path link = dir_ / "linked";
  fs::create_directory_symlink(elsewhere, link);
  const std::string throughLink = (link / "Setting.ncfg").string();
  EXPECT_FALSE(common::WriteFileAtomically(common::RealFileSystem(), throughLink, "root").ok());
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "root wrote through a link";

  qlm_test::OpenToOthers(env_.root(), dir_);
  const int code = qlm_test::RunUnprivileged([&throughLink] {
    return common::WriteFileAtomically(common::RealFileSystem(), throughLink, "user").ok() ? 0 : 1;
  });
  if (code == qlm_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0) << "the owner's own link was refused";
  EXPECT_EQ(ReadFileText(elsewhere / "Setting.ncfg"), "user");
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers copied from the test process, which exit would
  // run and flush a second time.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The child has been reaped, so its pid no longer belongs even to a zombie, which would still
  // count as an existing process.
  return child;
}

// The temporary's name tells whose save it is (a live writer's leftovers are
// kept): a child of fork names its own, not its parent's.
TEST_F(AtomicWriterTest, AForkedChildNamesItsTemporariesAfterItself) {
  ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(), target_.string(), "a").ok());
  const pid_t child = ::fork();
  if (child == 0) {
    FaultFileSystem faulty;
    std::vector<std::string> named;
    faulty.Before(FsOp::kRename, [&] { named = TemporariesIn(dir_); });
    const bool saved = common::WriteFileAtomically(faulty, target_.string(), "b").ok();
    const std::string own = ".Setting.xml.tmp-" + std::to_string(::getpid()) + "-0";
    ::_exit(saved && named == std::vector<std::string>{own} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileText(target_), "b");
}

TEST_F(AtomicWriterTest, LeftoversOfTheSameTargetAreRemovedOthersKept) {
  // The pid in the name decides: leftovers of an ended process, or with no pid at all, are
  // removed, and that of a live process stays.
  const std::string ended = std::to_string(EndedProcess());
  WriteFileText(dir_ / (".Setting.xml.tmp-" + ended + "-0"), "killed save");
  WriteFileText(dir_ / ".Setting.xml.tmp-", "bare prefix");
  WriteFileText(dir_ / (".Setting.xml.tmp-" + ended + "-7"), "another killed save");
  // This name and the next miss the prefix ".Setting.xml.tmp-", one by its target and one by the
  // leading dot, so they stay whatever their pid.
  WriteFileText(dir_ / ".Other.xml.tmp-999-0", "other target");
  WriteFileText(dir_ / "Setting.xml.tmp-999-0", "not hidden: not ours");
  WriteFileText(dir_ / ".Setting.xml.bak", "not a temporary");
  // A save of another process that is still running: its rename must not fail.
  WriteFileText(dir_ / ".Setting.xml.tmp-1-0", "being written by a live process");

  ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(), target_.string(), "v").ok());

  EXPECT_FALSE(fs::exists(dir_ / (".Setting.xml.tmp-" + ended + "-0")));
  EXPECT_FALSE(fs::exists(dir_ / ".Setting.xml.tmp-"));
  EXPECT_FALSE(fs::exists(dir_ / (".Setting.xml.tmp-" + ended + "-7")));
  // Pid 1 runs as long as the system does, which makes it a dependable live owner.
  EXPECT_TRUE(fs::exists(dir_ / ".Setting.xml.tmp-1-0"));
  EXPECT_TRUE(fs::exists(dir_ / ".Other.xml.tmp-999-0"));
  EXPECT_TRUE(fs::exists(dir_ / "Setting.xml.tmp-999-0"));
  EXPECT_TRUE(fs::exists(dir_ / ".Setting.xml.bak"));
}

TEST_F(AtomicWriterTest, PlantedLinkAtTheTemporaryNameIsNotFollowed) {
  // Cleaning removes a planted link before the write; the outside file is never touched.
  fs::path outside = env_.root() / "outside.txt";
  WriteFileText(outside, "outside");
  fs::create_symlink(outside, dir_ / (".Setting.xml.tmp-" + std::to_string(::getpid()) + "-0"));
  ASSERT_TRUE(common::WriteFileAtomically(common::RealFileSystem(), target_.string(), "v").ok());
  // Had the write gone through the link, this file would now hold "v".
  EXPECT_EQ(ReadFileText(outside), "outside");
  EXPECT_EQ(ReadFileText(target_), "v");
}

}  // namespace
