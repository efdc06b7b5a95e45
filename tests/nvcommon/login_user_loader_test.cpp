// Login records in the data folder: round trip, refusals of unreadable
// files, and a failed save that keeps the previous file.
#include "nvcommon/login_user_loader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/file_mode.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace {

using qlm_test::FsOp;

// Each test has its own environment, so the file named by File exists only if the test writes it,
// directly or through SaveUsers.
class LoginUserLoaderTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return environment.dataDir() / "LoginUsers.xml"; }

  qlm_test::TestEnvironment environment;
};

TEST_F(LoginUserLoaderTest, RecordsSurviveASaveAndALoad) {
  CQLMLoginUserLoader writer;
  // AddLoginUser returns a reference to the stored record, and flags are set through it. The test
  // is done with first before it adds another user, so it does not rely on the reference staying
  // valid.
  CQLMLoginUserLoader::LoginUser& first = writer.AddLoginUser(L"501@norvo.example");
  first.autoLogin = true;
  first.keepLogin = true;
  writer.AddLoginUser(L"用户@norvo.example").keepLogin = true;
  ASSERT_TRUE(writer.SaveUsers());
  EXPECT_EQ(qlm_test::ModeOf(File()), 0600);

  // A second loader starts with no records, so whatever it finds must have come from the file.
  CQLMLoginUserLoader reader;
  ASSERT_TRUE(reader.LoadUsers());
  ASSERT_EQ(reader.users().size(), 2u);
  const auto* known = reader.FindLoginUser(L"501@norvo.example");
  ASSERT_NE(known, nullptr);
  EXPECT_TRUE(known->autoLogin);
  EXPECT_TRUE(known->keepLogin);
  const auto* other = reader.FindLoginUser(L"用户@norvo.example");
  ASSERT_NE(other, nullptr);
  // autoLogin was never set for this user, so it must come back as false and not take over the
  // other record's value.
  EXPECT_FALSE(other->autoLogin);
  EXPECT_TRUE(other->keepLogin);
  // Ids compare exactly: the caller drops the resource part first.
  EXPECT_EQ(reader.FindLoginUser(L"501@norvo.example/desktop"), nullptr);
  EXPECT_EQ(reader.FindLoginUser(L"501"), nullptr);
}

TEST_F(LoginUserLoaderTest, AddingAKnownUserReturnsItsRecord) {
  CQLMLoginUserLoader loader;
  loader.AddLoginUser(L"501@norvo.example").autoLogin = true;
  // The flag set through the first call is still there, so the second call found the record and
  // neither reset nor doubled it.
  EXPECT_TRUE(loader.AddLoginUser(L"501@norvo.example").autoLogin);
  EXPECT_EQ(loader.users().size(), 1u);
}

TEST_F(LoginUserLoaderTest, UnreadableFilesLoadNoRecords) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"not XML", "<LoginUsers><User uid=\"501@norvo.example\""},
      {"another document",
       "<Settings><User uid=\"501@norvo.example\" autoLogin=\"1\"/></Settings>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file; otherwise the check for a missing file would depend on the
    // order of the table.
    std::filesystem::remove(File());
    if (c.text != nullptr) qlm_test::WriteFileText(File(), c.text);
    CQLMLoginUserLoader loader;
    // Planted so that the empty list below means something: a failed load must also drop the
    // records held before it.
    loader.AddLoginUser(L"left over");
    EXPECT_FALSE(loader.LoadUsers());
    EXPECT_TRUE(loader.users().empty());
  }
}

TEST_F(LoginUserLoaderTest, RecordsWithoutAnIdOrRepeatedAreSkipped) {
  // The first two entries have an empty and a missing uid and are skipped. The fourth repeats the
  // third's id, and the earlier one wins, so autoLogin stays true although the repeat says "0".
  qlm_test::WriteFileText(File(),
                          "<LoginUsers>"
                          "<User uid=\"\" autoLogin=\"1\"/>"
                          "<User autoLogin=\"1\"/>"
                          "<User uid=\"501@norvo.example\" autoLogin=\"1\" keepLogin=\"yes\"/>"
                          "<User uid=\"501@norvo.example\" autoLogin=\"0\"/>"
                          "</LoginUsers>");
  CQLMLoginUserLoader loader;
  ASSERT_TRUE(loader.LoadUsers());
  ASSERT_EQ(loader.users().size(), 1u);
  EXPECT_TRUE(loader.users()[0].autoLogin);
  // Only "1" sets a flag.
  EXPECT_FALSE(loader.users()[0].keepLogin);
}

TEST_F(LoginUserLoaderTest, AFailedSaveKeepsThePreviousFile) {
  CQLMLoginUserLoader first;
  first.AddLoginUser(L"501@norvo.example").autoLogin = true;
  ASSERT_TRUE(first.SaveUsers());
  const std::string before = qlm_test::ReadFileText(File());

  qlm_test::FaultFileSystem disk;
  // Makes writes fail as on a full disk. Only the loader built with this file system is affected;
  // the first save went through the default one.
  disk.Fail(FsOp::kWrite, ENOSPC);
  CQLMLoginUserLoader failing(disk);
  failing.AddLoginUser(L"502@norvo.example");
  EXPECT_FALSE(failing.SaveUsers());
  // Comparing the whole text shows that the old file was neither cut short nor partly overwritten
  // by the failed save.
  EXPECT_EQ(qlm_test::ReadFileText(File()), before);
}

}  // namespace
