// Changes saved together (the sheet's Apply, the proxy preset): one save
// per file however many settings changed, the events after it, and a failed
// save that changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "qlm/events.h"
#include "settings/proxy_preset.h"
#include "store_fixture.h"
#include "support/fault_file_system.h"

namespace settings_test {
namespace {

using qlm_test::FsOp;

class SettingChangesTest : public StoreTest {
 protected:
  // The login may itself save files and send events, so the events are cleared here and the tests
  // take rename counts as a baseline instead of assuming zero.
  SettingChangesTest() {
    MakeStore(fs);
    store().LoadAppSettings();
    Login();
    core.events.clear();
  }
  std::vector<std::wstring> KeysOf(int code) const {
    std::vector<std::wstring> keys;
    for (const auto& event : core.EventsWithCode(code)) keys.push_back(event.firstText);
    return keys;
  }

  qlm_test::FaultFileSystem fs;
};

TEST_F(SettingChangesTest, SeveralChangesAreOneSaveOfEachFileWithTheEventsAfterIt) {
  // A finished save shows as one rename onto the target file, so the count before and after tells
  // how many saves were made.
  const int appSaves = fs.RenamesOnto("Setting.xml");
  const int userSaves = fs.RenamesOnto("Setting.ncfg");
  store().BeginChanges();
  for (const wchar_t* key : {L"KSProxyHost", L"KSProxyUsername", L"KSProxyIEUser"})
    ASSERT_EQ(store().SetAppConfig(key, L"changed", 0), 0);
  ASSERT_EQ(store().SetUserConfig(L"KSAllowVisit", L"0", 0), 0);
  ASSERT_EQ(store().SetUserConfig(L"KSFileSavePath", L"/srv/in", 0), 0);
  // Uncommitted values are readable at once; the events and the files wait for the commit.
  EXPECT_EQ(App(L"KSProxyHost"), L"changed") << "read back at once";
  EXPECT_TRUE(core.events.empty()) << "no event before the save";
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves);

  EXPECT_TRUE(store().CommitChanges());
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves + 1);
  EXPECT_EQ(fs.RenamesOnto("Setting.ncfg"), userSaves + 1);
  // The events follow the order of the calls, one for each changed key, although the three changes
  // shared one save.
  EXPECT_EQ(KeysOf(qlm::kEventAppSettingChanged),
            (std::vector<std::wstring>{L"KSProxyHost", L"KSProxyUsername", L"KSProxyIEUser"}));
  EXPECT_EQ(KeysOf(qlm::kEventUserSettingChanged),
            (std::vector<std::wstring>{L"KSAllowVisit", L"KSFileSavePath"}));
  // A new store over the same file system has nothing in memory from the old one, so these reads
  // prove what reached the two files.
  MakeStore(fs);
  store().LoadAppSettings();
  Login();
  EXPECT_EQ(App(L"KSProxyIEUser"), L"changed");
  EXPECT_EQ(User(L"KSFileSavePath"), L"/srv/in");
}

TEST_F(SettingChangesTest, ASaveFailingInTheMiddleLeavesEveryValueAsBefore) {
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"before", 0), 0);
  core.events.clear();
  store().BeginChanges();
  // Two writes to one key check that the undo goes back to "before", the value held when the
  // changes began, and not to "first".
  store().SetAppConfig(L"KSProxyHost", L"first", 0);
  store().SetAppConfig(L"KSProxyHost", L"second", 0);
  // This key had no value earlier, so undoing it must remove the entry: the read gives the
  // caller's default, not an empty string.
  store().SetAppConfig(L"KSNotInTheCatalogue", L"new", 0);
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  // The fault is limited to Setting.xml. Each file succeeds or fails by itself, and CommitChanges
  // answers false although the user file was saved.
  fs.Fail(FsOp::kWrite, ENOSPC, "Setting.xml");
  EXPECT_FALSE(store().CommitChanges());
  EXPECT_EQ(App(L"KSProxyHost"), L"before");
  EXPECT_EQ(App(L"KSNotInTheCatalogue"), L"<default>");
  EXPECT_TRUE(KeysOf(qlm::kEventAppSettingChanged).empty());
  // The user file saved: its change stands and is announced.
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(KeysOf(qlm::kEventUserSettingChanged), std::vector<std::wstring>{L"KSAllowVisit"});

  // Nothing of the failed changes comes back with a later save.
  fs.Heal();
  // A save writes the whole application map, so a value left over from the failed changes would
  // reach the file here and show after the reload.
  ASSERT_EQ(store().SetAppConfig(L"KSProxyUsername", L"later", 0), 0);
  MakeStore(fs);
  store().LoadAppSettings();
  EXPECT_EQ(App(L"KSProxyHost"), L"before");
  EXPECT_EQ(App(L"KSProxyUsername"), L"later");
}

TEST_F(SettingChangesTest, TheProxyPresetIsOneSaveAndNestedChangesCommitWithTheOutermost) {
  const int appSaves = fs.RenamesOnto("Setting.xml");
  store().BeginChanges();
  ProxyPreset record;
  record.useProxy = 1;
  record.type = 1;
  CopyProxyText("proxy.example", record.host);
  record.port = 3128;
  store().SetProxyPreset(record);
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves) << "inside the outer changes";
  EXPECT_TRUE(store().CommitChanges());
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves + 1);
  EXPECT_EQ(App(L"KSProxyHost"), L"proxy.example");

  // Counted from appSaves: the outer commit made one save, this identical preset adds none, and
  // the port going from 3128 to 8080 makes the second.
  store().SetProxyPreset(record);  // unchanged: nothing to save
  record.port = 8080;
  store().SetProxyPreset(record);
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves + 2);
  EXPECT_EQ(App(L"KSProxyPort"), L"8080");
}

}  // namespace
}  // namespace settings_test
