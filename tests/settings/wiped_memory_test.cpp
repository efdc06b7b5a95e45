// Deciphered settings leave no copy behind: every buffer that held the
// plain text of the user file or of the registry copy (the parser's
// included), and the reader's buffer of a password, is wiped before it is
// released; and nothing but the store's own value is left in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "nvcommon/setting_reader.h"
#include "settings/user_settings_file.h"
#include "settings/user_settings_key.h"
#include "store_fixture.h"
#include "support/process_memory.h"
#include "support/released_memory.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// Held in the binary as wide text only: its UTF-8 form exists only where
// the store writes or reads a document.
const std::wstring kPassword = L"Unl0ck-Marker-7f3e9a21c4d0";

class WipedMemoryTest : public StoreTest {
 protected:
  WipedMemoryTest() { MakeStore(); }
  void RestartAndLogin() {
    MakeStore();
    Login();
  }
};

TEST_F(WipedMemoryTest, DocumentsOfSavesAndLoadsAreWipedBeforeRelease) {
  Login();
  const std::vector<unsigned char> document = qlm_test::MaskedAscii(kPassword);
  {
    qlm_test::ReleasedMemoryWatch watch(document);
    store().SetUserConfig(L"KSUnlockPassword", kPassword.c_str(), 0);
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "the save";
  }
  {
    qlm_test::ReleasedMemoryWatch watch(document);
    RestartAndLogin();
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "a login from the file";
  }
  ASSERT_TRUE(fs::remove(UserFile()));
  {
    qlm_test::ReleasedMemoryWatch watch(document);
    RestartAndLogin();
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "a login from the registry copy";
  }
  EXPECT_FALSE(qlm_test::WritableMemoryHolds(document));
  EXPECT_EQ(User(L"KSUnlockPassword"), kPassword);
}

// What a save keeps for the next one (the entries it wrote) is wiped when
// it goes: at logout, when the next save replaces it, and at shutdown.
TEST_F(WipedMemoryTest, WhatSavesKeepIsWipedWhenItGoes) {
  const std::vector<unsigned char> wide = qlm_test::MaskedWide(kPassword);
  Login();
  store().SetUserConfig(L"KSUnlockPassword", kPassword.c_str(), 0);
  {
    qlm_test::ReleasedMemoryWatch watch(wide);
    Logout();
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "the logout";
  }
  const std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  ASSERT_TRUE(key.has_value());
  const std::wstring path = (env.dataDir() / "kept.ncfg").wstring();
  auto entries = [] {
    SettingMap kept;
    kept.emplace(L"KSUnlockPassword", kPassword);
    return kept;
  };
  {
    UserSettingsFile file(common::RealFileSystem());
    ASSERT_TRUE(file.Save(path, *key, "501", "<Settings/>").ok());
    file.KeepEntries(path, entries());
    qlm_test::ReleasedMemoryWatch watch(wide);
    file.KeepEntries(path, entries());
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "the next save's";
    ASSERT_TRUE(file.Save(path, *key, "501", "<Settings/>").ok());
    file.KeepEntries(path, entries());
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "a save's";
  }
  qlm_test::ReleasedMemoryWatch watch(wide);
  {
    UserSettingsFile file(common::RealFileSystem());
    ASSERT_TRUE(file.Save(path, *key, "501", "<Settings/>").ok());
    file.KeepEntries(path, entries());
  }
  EXPECT_EQ(watch.releasesHoldingTheSecret(), 0) << "the shutdown";
}

TEST_F(WipedMemoryTest, ReaderWipesItsBufferOfAPassword) {
  Login();
  store().SetUserConfig(L"KSUnlockPassword", kPassword.c_str(), 0);
  std::wstring value;
  value.reserve(kPassword.size());
  {
    qlm_test::ReleasedMemoryWatch watch(qlm_test::MaskedWide(kPassword));
    ASSERT_TRUE(nvcommon::ReadSetting(store(), nvcommon::SettingFamily::kUser, L"KSUnlockPassword",
                                      L"", value));
    EXPECT_EQ(watch.releasesHoldingTheSecret(), 0);
  }
  EXPECT_EQ(value, kPassword);
}

}  // namespace
}  // namespace settings_test
