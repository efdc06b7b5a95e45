/*
 * Checks how QLMFunction finds the program's folders and the user's own identity. Folder locations
 * come from environment variables that TestEnvironment sets, while the user id, nick, state and
 * vCard come from a fake data core reached through a fake application core. The user's folder
 * joins both sources: the id's short form names a folder inside the data folder. A successful
 * folder query answers with a trailing slash and by default creates the folder, while a trailing
 * argument of 0 only asks for the name. The failure tests fill the output beforehand to show that
 * it is left alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "support/fake_core.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::FakeAppCore;
using qlm_test::FakeDataCore;
using qlm_test::TestEnvironment;

// Returns -1 when stat fails, so a folder that was not created cannot pass a mode check.
int ModeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

std::string Narrow(const std::wstring& text) { return CStrConv::unicode_2_utf8(text); }

class DirectoriesTest : public testing::Test {
 protected:
  // Members are built before this body runs, so the fake can be registered although it is declared
  // further down. A test changes the answers later by setting fields of data.
  DirectoriesTest() { core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data)); }
  TestEnvironment env;
  FakeAppCore core;
  FakeDataCore data;
};

TEST_F(DirectoriesTest, InstallationAndDataFoldersEndWithASlash) {
  std::wstring dir;
  ASSERT_TRUE(QLMFunction::GetAppDirectory(dir));
  EXPECT_EQ(Narrow(dir), env.appDir().string() + "/");

  // Neither level of this path exists. The call with 0 comes first because the default call
  // creates the folder, after which its absence could not be checked.
  const fs::path data = env.root() / "fresh" / "norvo";
  env.SetVariable("QLM_DATA_DIR", data.string());
  ASSERT_TRUE(QLMFunction::GetAppDataDirectory(dir, 0));
  EXPECT_EQ(Narrow(dir), data.string() + "/");
  EXPECT_FALSE(fs::exists(data));
  ASSERT_TRUE(QLMFunction::GetAppDataDirectory(dir));
  EXPECT_EQ(ModeOf(data), 0700);
}

TEST_F(DirectoriesTest, ExistingDataFolderIsAnsweredAsItIs) {
  const fs::path data = env.root() / "shared";
  fs::create_directories(data);
  // 0755 differs from the 0700 given to new folders, so a tightened mode would show.
  fs::permissions(data, fs::perms(0755));
  env.SetVariable("QLM_DATA_DIR", data.string());
  std::wstring dir;
  ASSERT_TRUE(QLMFunction::GetAppDataDirectory(dir));
  EXPECT_EQ(Narrow(dir), data.string() + "/");
  EXPECT_EQ(ModeOf(data), 0755);

  // A file where the folder should be is no folder.
  const fs::path file = env.root() / "plain";
  {
    std::FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
  }
  env.SetVariable("QLM_DATA_DIR", file.string());
  // A marker value: a refused call must not leave a half-built path in the caller's string.
  dir = L"kept";
  EXPECT_FALSE(QLMFunction::GetAppDataDirectory(dir));
  EXPECT_EQ(dir, L"kept");
}

TEST_F(DirectoriesTest, UidShapes) {
  struct Case {
    const wchar_t* uid;
    const wchar_t* shortUid;
    const wchar_t* withoutResource;
    bool usableAsFolder;
  };
  // The short id ends at the first @, the id without resource at the first slash, each searched in
  // the whole text. "501/desktop" has no @, so its short id keeps the slash and cannot name a
  // folder. Empty, "." and ".." are refused too, since they would name the data folder itself or
  // its parent.
  const Case cases[] = {
      {L"501@norvo.example/desktop", L"501", L"501@norvo.example", true},
      {L"501@norvo.example", L"501", L"501@norvo.example", true},
      {L"501", L"501", L"501", true},
      {L"用户@norvo.example/手机", L"用户", L"用户@norvo.example", true},
      {L"501/desktop", L"501/desktop", L"501", false},
      {L"@norvo.example", L"", L"@norvo.example", false},
      {L"", L"", L"", false},
      {L".@norvo.example", L".", L".@norvo.example", false},
      {L"..@norvo.example", L"..", L"..@norvo.example", false},
      {L"../x@norvo.example", L"../x", L"..", false},
      {L"a@b@c/r/s", L"a", L"a@b@c", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.uid));
    EXPECT_EQ(QLMFunction::GetShortUID(c.uid), c.shortUid);
    EXPECT_EQ(QLMFunction::GetFullUIDWithOutRes(c.uid), c.withoutResource);

    // The id reaches GetUserDataDirectory through the data core, so the same table row also drives
    // the folder check.
    data.uid = c.uid;
    std::wstring dir = L"kept";
    EXPECT_EQ(QLMFunction::GetUserDataDirectory(&core, dir), c.usableAsFolder);
    if (c.usableAsFolder) {
      EXPECT_EQ(Narrow(dir), env.dataDir().string() + "/" + Narrow(c.shortUid) + "/");
    } else {
      EXPECT_EQ(dir, L"kept");
    }
  }
  // A refused id made no folder outside the data folder.
  EXPECT_FALSE(fs::exists(env.root() / "x"));
}

TEST_F(DirectoriesTest, UserDataFolderIsCreatedPrivateOnRequest) {
  std::wstring dir;
  ASSERT_TRUE(QLMFunction::GetUserDataDirectory(&core, dir, 0));
  const fs::path folder = env.dataDir() / "501";
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_TRUE(QLMFunction::GetUserDataDirectory(&core, dir));
  EXPECT_EQ(Narrow(dir), folder.string() + "/");
  EXPECT_EQ(ModeOf(folder), 0700);
}

TEST_F(DirectoriesTest, UserDataFolderNeedsAUser) {
  std::wstring dir = L"kept";
  // Three ways to have no user: the data core gives no identity, the core has no data service, and
  // there is no core at all.
  data.identityAvailable = false;
  EXPECT_FALSE(QLMFunction::GetUserDataDirectory(&core, dir));
  FakeAppCore withoutData;
  EXPECT_FALSE(QLMFunction::GetUserDataDirectory(&withoutData, dir));
  EXPECT_FALSE(QLMFunction::GetUserDataDirectory(nullptr, dir));
  EXPECT_EQ(dir, L"kept");
}

TEST_F(DirectoriesTest, ReceiveFolderIsNorvoInTheDownloadFolder) {
  std::wstring dir;
  ASSERT_TRUE(QLMFunction::GetUserDefaultFileRecvDirectory(&core, dir));
  const fs::path expected = env.root() / "downloads" / "Norvo";
  EXPECT_EQ(Narrow(dir), expected.string() + "/");
  EXPECT_EQ(ModeOf(expected), 0700);

  // Without the download variable the folder falls back to Downloads under HOME. This call also
  // passes no core, which the receive folder does not need.
  env.SetVariable("XDG_DOWNLOAD_DIR", std::nullopt);
  env.SetVariable("HOME", (env.root() / "home").string());
  ASSERT_TRUE(QLMFunction::GetUserDefaultFileRecvDirectory(nullptr, dir, 0));
  EXPECT_EQ(Narrow(dir), (env.root() / "home" / "Downloads" / "Norvo").string() + "/");
}

TEST_F(DirectoriesTest, OwnIdentityComesFromTheDataCore) {
  std::wstring uid;
  std::wstring nick;
  ASSERT_TRUE(QLMFunction::QueryMyUID(&core, uid));
  ASSERT_TRUE(QLMFunction::QueryMyNick(&core, nick));
  EXPECT_EQ(uid, L"501@norvo.example/desktop");
  EXPECT_EQ(nick, L"Tester");

  data.state = 2;
  // Starts at a value other than the expected 2, so a call that succeeds without writing is
  // noticed.
  int state = 6;
  ASSERT_TRUE(QLMFunction::QueryMyState(&core, state));
  EXPECT_EQ(state, 2);

  // Marks the first and last byte of a full-size record, so a copy that is cut short or shifted
  // would differ.
  data.vcard.assign(qlm::kVCardRecordSize, 0);
  data.vcard[0] = 0x41;
  data.vcard[qlm::kVCardRecordSize - 1] = 0x7A;
  std::vector<unsigned char> record;
  ASSERT_TRUE(QLMFunction::QueryMyVCard(&core, record));
  EXPECT_EQ(record, data.vcard);
}

TEST_F(DirectoriesTest, FailedIdentityQueriesKeepWhatTheCallerHad) {
  data.identityAvailable = false;
  data.vcardAvailable = false;
  std::wstring uid = L"kept";
  int state = 6;
  std::vector<unsigned char> record{1, 2, 3};
  EXPECT_FALSE(QLMFunction::QueryMyUID(&core, uid));
  // Reuses uid as the output for the nick; one check below then covers both failed calls.
  EXPECT_FALSE(QLMFunction::QueryMyNick(&core, uid));
  EXPECT_FALSE(QLMFunction::QueryMyState(&core, state));
  EXPECT_FALSE(QLMFunction::QueryMyVCard(&core, record));
  EXPECT_EQ(uid, L"kept");
  EXPECT_EQ(state, 6);
  EXPECT_EQ(record, (std::vector<unsigned char>{1, 2, 3}));

  EXPECT_FALSE(QLMFunction::QueryMyUID(nullptr, uid));
  EXPECT_FALSE(QLMFunction::QueryMyState(nullptr, state));
  EXPECT_FALSE(QLMFunction::QueryMyVCard(nullptr, record));
}

}  // namespace
