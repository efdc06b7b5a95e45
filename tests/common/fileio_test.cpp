/*
 * Checks that deleting a folder removes its whole tree while links inside it are unlinked and not
 * followed. Populate builds a history folder with links to a folder, to a file and to nothing,
 * next to a separate outside folder, and ExpectOutsideIntact then looks for damage there. The
 * other tests pass paths that must be refused.
 */
#include "common/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/str_conv.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::ReadFileText;
using qlm_test::WriteFileText;

std::wstring Wide(const std::string& path) { return CStrConv::utf8_2_unicode(path); }

class DeleteFolderTest : public ::testing::Test {
 protected:
  // Relies on WriteFileText to make missing parent folders.
  void Populate() {
    WriteFileText(outside_ / "keep.txt", "outside");
    WriteFileText(history_ / "a.log", "a");
    WriteFileText(history_ / "deep" / "er" / "b.log", "b");
    fs::create_directory_symlink(outside_, history_ / "deep" / "link-to-folder");
    fs::create_symlink(outside_ / "keep.txt", history_ / "link-to-file");
    fs::create_symlink(env_.root() / "nowhere", history_ / "dangling");
  }

  void ExpectOutsideIntact() {
    EXPECT_EQ(ReadFileText(outside_ / "keep.txt"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
  }

  qlm_test::TestEnvironment env_;
  fs::path outside_ = env_.root() / "outside";
  fs::path history_ = env_.dataDir() / "501" / "History";
};

TEST_F(DeleteFolderTest, RemovesTreeButNeverWhatLinksPointTo) {
  for (const std::string& path : {history_.string(), history_.string() + "/"}) {
    SCOPED_TRACE(path);
    Populate();
    EXPECT_TRUE(CFileio::DeleteFolder(Wide(path)));
    // symlink_status looks at the path itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(history_)));
    EXPECT_TRUE(fs::exists(history_.parent_path()));
    ExpectOutsideIntact();
    // The history folder is already gone, so clearing this one lets Populate start afresh for the
    // path with the slash.
    fs::remove_all(outside_);
  }
}

TEST_F(DeleteFolderTest, APathThatIsItselfALinkIsRefused) {
  Populate();
  fs::path link = env_.dataDir() / "History-link";
  fs::create_directory_symlink(outside_, link);
  EXPECT_FALSE(CFileio::DeleteFolder(Wide(link.string())));
  // With a trailing slash, path lookup follows a final link, so a plain lstat would report a
  // folder here.
  EXPECT_FALSE(CFileio::DeleteFolder(Wide(link.string() + "/")));
  EXPECT_TRUE(fs::is_symlink(link));
  ExpectOutsideIntact();
}

TEST_F(DeleteFolderTest, NothingToDeleteFails) {
  Populate();
  EXPECT_FALSE(CFileio::DeleteFolder(Wide((env_.dataDir() / "absent").string())));
  EXPECT_FALSE(CFileio::DeleteFolder(Wide((history_ / "a.log").string())));
  EXPECT_TRUE(fs::exists(history_ / "a.log"));
  EXPECT_FALSE(CFileio::DeleteFolder(L""));
  EXPECT_FALSE(CFileio::DeleteFolder(L"/"));
}

}  // namespace
