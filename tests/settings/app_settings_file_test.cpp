// "Setting.xml" and what the installation forces over it: the proxy preset
// file, the AppSetting overrides and the system's start-up state.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/common_func.h"
#include "common/markup.h"
#include "os/autostart.h"
#include "store_fixture.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// Calling Start again within a test stands for a restart: a new store is made and must get its
// values from the disk. The other helpers go to the file directly, past the store, so they show
// what was saved and not what is held in memory.
class AppFileTest : public StoreTest {
 protected:
  // A store that loads the application file, as start-up does.
  CQLMSetting& Start(common::FileSystem& files = common::RealFileSystem()) {
    CQLMSetting& started = MakeStore(files);
    // 1 when the file was read, 0 when it was missing or unreadable; -1 means that no load has
    // run.
    loadResult = started.LoadAppSettings();
    return started;
  }
  void WriteAppEntries(const std::map<std::wstring, std::wstring>& entries) {
    CMarkup doc;
    ASSERT_TRUE(
        doc.SetDoc(L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>"));
    for (const auto& [key, value] : entries) CommonFunc::SetEntry(doc, L"Application", key, value);
    ASSERT_TRUE(doc.Save(AppFile().wstring()));
  }
  std::wstring FileEntry(const std::wstring& key) {
    CMarkup doc;
    // Stays for a file that does not load as well as for a missing entry, and keeps both apart
    // from an entry whose text is empty.
    std::wstring value = L"<absent>";
    if (doc.Load(AppFile().wstring())) CommonFunc::FindEntry(doc, L"Application", key, value);
    return value;
  }
  int loadResult = -1;
};

TEST_F(AppFileTest, ValuesRoundTripThroughTheFileExactly) {
  const std::map<std::wstring, std::wstring> values = {
      {L"KSDefaultLogin", L"1"},
      {L"KSProxyUsername", L""},
      {L"KSProxyHost", L"  spaces  "},
      {L"KSAppLanguage", L"line\r\nbreak & <markup> \"quoted\""},
      {L"KSProxyIEUser", L"现在 \U0001F600"},
  };
  MakeStore();
  for (const auto& [key, value] : values) store().SetAppConfig(key.c_str(), value.c_str(), 0);
  Start();
  EXPECT_EQ(loadResult, 1);
  for (const auto& [key, value] : values) EXPECT_EQ(App(key), value) << key.size();
}

TEST_F(AppFileTest, MissingFileLoadsDefaultsAndTheFirstWriteCreatesIt) {
  Start();
  EXPECT_EQ(loadResult, 0);
  EXPECT_EQ(App(L"KSDefaultLogin"), L"0");
  // Loading alone must not create the file.
  EXPECT_FALSE(fs::exists(AppFile()));
  store().SetAppConfig(L"KSDefaultLogin", L"1", 0);
  EXPECT_EQ(FileEntry(L"KSDefaultLogin"), L"1");
  // The mask drops the bits above the nine permission bits; what remains must be exactly 0600.
  EXPECT_EQ(fs::status(AppFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AppFileTest, UnknownEntriesSurviveSavesAndAreNeverLoaded) {
  WriteAppEntries({{L"KSDefaultLogin", L"1"}, {L"KSFromANewerClient", L"kept"}});
  Start();
  EXPECT_EQ(App(L"KSFromANewerClient"), L"<default>");
  // Two saves, one changing an existing entry and one adding a new entry, must both carry the
  // unknown entry along.
  store().SetAppConfig(L"KSDefaultLogin", L"0", 0);
  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  EXPECT_EQ(FileEntry(L"KSFromANewerClient"), L"kept");
  EXPECT_EQ(FileEntry(L"KSDefaultLogin"), L"0");
}

struct UnreadableCase {
  const char* name;
  std::string text;
};

// The parameter comes through WithParamInterface, since TestWithParam would add a second Test base
// to a class that already has one.
class UnreadableFileTest : public AppFileTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// A well-formed document of another kind holds no settings, and entries set
// into it would never be written: it is as unreadable as a broken one.
TEST_P(UnreadableFileTest, UnreadableFileIsMovedAsideBeforeTheFirstSave) {
  const std::string broken = GetParam().text;
  qlm_test::WriteFileText(AppFile(), broken);
  Start();
  EXPECT_EQ(loadResult, 0);
  EXPECT_EQ(App(L"KSDefaultLogin"), L"0");
  // The load has already failed here, yet the file is untouched: the move belongs to the first
  // save, so a run that changes nothing leaves it in place.
  EXPECT_EQ(qlm_test::ReadFileText(AppFile()), broken) << "nothing is replaced before a save";

  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  EXPECT_EQ(FileEntry(L"KSHideTrayIcon"), L"1");
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(env.dataDir())) {
    if (entry.path().filename().string().rfind("Setting.xml.corrupt-", 0) == 0) {
      aside.push_back(entry.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(qlm_test::ReadFileText(aside[0]), broken);
  EXPECT_EQ(aside[0].filename().string().size(), std::string("Setting.xml.corrupt-").size() + 15);
  EXPECT_NE(env.Log().find("moved aside"), std::string::npos);

  // The load result goes from 0 to 1, which shows that the replacement parses and that the bad
  // file is not met again.
  Start();
  EXPECT_EQ(loadResult, 1);
  EXPECT_EQ(App(L"KSHideTrayIcon"), L"1") << "the change reached the new file";
}

// The first text ends inside an entry; the second is well formed but has another root. Both hold
// "1" for KSDefaultLogin, so the answer "0" after loading shows that nothing was taken from them.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"Broken",
                                     "<Settings><Application><Entry name=\"KSDefaultLogin\">1"},
                      UnreadableCase{"OtherRoot",
                                     "<Other><Application><Entry name=\"KSDefaultLogin\">1</Entry>"
                                     "</Application></Other>"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PresetCase {
  const char* name;
  const char* ini;
  // Expected answers of the seven proxy keys, in id order.
  std::vector<std::wstring> proxy;
};

class ProxyPresetFileTest : public AppFileTest, public ::testing::WithParamInterface<PresetCase> {};

// Matched by index with the expected answers of a PresetCase, so both must keep the same order.
const wchar_t* const kProxyKeys[] = {L"KSProxyUseProxy", L"KSProxyType",     L"KSProxyHost",
                                     L"KSProxyPort",     L"KSProxyNeedAuth", L"KSProxyUsername",
                                     L"KSProxyPasswd"};

TEST_P(ProxyPresetFileTest, PresetIsWrittenThroughTheStore) {
  env.WriteDataFile("Custom.ini", GetParam().ini);
  Start();
  for (std::size_t i = 0; i < GetParam().proxy.size(); ++i) {
    EXPECT_EQ(App(kProxyKeys[i]), GetParam().proxy[i]) << i;
  }
}

// The answers when no preset was applied. "<default>" for host, user name and password differs
// from the empty text that an applied preset writes, which is how the cases tell "left alone" from
// "written empty".
const std::vector<std::wstring> kNothingApplied = {L"0", L"0",         L"<default>", L"0",
                                                   L"0", L"<default>", L"<default>"};

// Type http gives "1" and socks5 "2". An applied preset without a port writes "80", and one
// without authorize writes "0". Section names, key names and types match in any case, and the
// password text is stored as it stands.
INSTANTIATE_TEST_SUITE_P(
    Presets, ProxyPresetFileTest,
    ::testing::Values(
        PresetCase{"HttpInAnyCaseWithServer",
                   "[Proxy]\nType=HTTP\nServer=proxy.example\n",
                   {L"1", L"1", L"proxy.example", L"80", L"0", L"", L""}},
        PresetCase{"Socks5WithEverything",
                   "[proxy]\ntype=socks5\nserver=10.0.0.1\nport=1080\nauthorize=1\nuser=bob\n"
                   "pwd=A1B2C3\n",
                   {L"1", L"2", L"10.0.0.1", L"1080", L"1", L"bob", L"A1B2C3"}},
        PresetCase{"HttpWithoutServerAppliesNothing", "[Proxy]\nType=http\n", kNothingApplied},
        PresetCase{"NoneWritesAllSevenEmptyOnesIncluded",
                   "[Proxy]\nType=none\n",
                   {L"0", L"0", L"", L"80", L"0", L"", L""}},
        PresetCase{"OtherTypeAppliesNothing", "[Proxy]\nType=ftp\nServer=x\n", kNothingApplied},
        PresetCase{"NoTypeAppliesNothing", "[Proxy]\nServer=proxy.example\n", kNothingApplied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFileTest, PresetThatAgreesWithTheSettingsCausesNothing) {
  env.WriteDataFile("Custom.ini", "[Proxy]\nType=http\nServer=proxy.example\nPort=8080\n");
  Start();
  // Seven keys are written and six change: the switch and type go from "0" to "1", the port from
  // "0" to "8080", the host gets its name, and user name and password go from unset to empty.
  EXPECT_EQ(core.EventsWithCode(701).size(), 6u) << "KSProxyNeedAuth already held 0";
  core.events.clear();
  qlm_test::FaultFileSystem files;
  // The file now holds what the preset asks for, so this start must compare before writing. The
  // fault file system serves here as a counter of file creations.
  Start(files);
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(files.Calls(qlm_test::FsOp::kCreate), 0) << "the file was not replaced";
}

TEST_F(AppFileTest, AppSettingOverridesOnlyValuesThatDifferFromTheDefault) {
  WriteAppEntries({{L"KSDefaultLogin", L"1"}, {L"KSHideTrayIcon", L"1"}});
  env.WriteDataFile("ExtendCfg.ini",
                    "[AppSetting]\nKSDefaultLogin=0\nKSHideTrayIcon=\nKSAppLanguage=zh_CN\n"
                    "KSAppLogLevel=5\n");
  Start();
  // The file's "1" stays although the override says "0": an override is compared with the default,
  // not with the current value, so it cannot force a setting back to its default.
  EXPECT_EQ(App(L"KSDefaultLogin"), L"1") << "an override equal to the default is skipped";
  EXPECT_EQ(App(L"KSHideTrayIcon"), L"1") << "an empty override is skipped";
  EXPECT_EQ(App(L"KSAppLanguage"), L"zh_CN");
  EXPECT_EQ(App(L"KSAppLogLevel"), L"5");
  EXPECT_TRUE(core.events.empty()) << "overrides are put without events";
  // Two of the four overrides remain once the one equal to the default and the empty one are
  // skipped.
  EXPECT_NE(env.Log().find("LoadExtendAppSetting 2"), std::string::npos);
  EXPECT_EQ(FileEntry(L"KSAppLanguage"), L"<absent>") << "nor saved at once";
  // Writing an unrelated key is enough to save the overrides too, so they stay in the file from
  // then on.
  store().SetAppConfig(L"KSShowNotifyAnyway", L"1", 0);
  EXPECT_EQ(FileEntry(L"KSAppLanguage"), L"zh_CN") << "but saved with the next write";
}

// What the installation, the system or a caller puts into memory without a
// save goes with the next save over what the file holds, so that the file
// shows it and an override removed later does not bring the old value back.
TEST_F(AppFileTest, PutValuesReachTheFileWithTheNextSave) {
  WriteAppEntries({{L"KSAppLanguage", L"en"},
                   {L"KSAutoStart", L"1"},
                   {L"KSServiceRun", L"1"},
                   {L"KSAppStartUpMode", L"11"},
                   {L"KSAppLogLevel", L"2"},
                   {L"KSProxyHost", L"chosen.example"}});
  env.WriteDataFile("ExtendCfg.ini", "[AppSetting]\nKSAppLanguage=zh_CN\n");
  Start();
  store().PutAppConfig(L"KSAppLogLevel", L"4", 0);
  env.WriteDataFile("ExtendCfg.ini",
                    "[AppSetting]\nKSAppLanguage=zh_CN\nKSProxyHost=forced.example\n");
  int type = 0, port = 0, needAuth = 0;
  store().GetProxyInfo("", &type, nullptr, &port, &needAuth, nullptr, nullptr);
  EXPECT_EQ(FileEntry(L"KSAppLanguage"), L"en") << "nothing is saved before the next write";
  store().SetAppConfig(L"KSShowNotifyAnyway", L"1", 0);
  EXPECT_EQ(FileEntry(L"KSAppLanguage"), L"zh_CN");
  EXPECT_EQ(FileEntry(L"KSProxyHost"), L"forced.example");
  EXPECT_EQ(FileEntry(L"KSAutoStart"), L"0") << "the system's start-up state";
  EXPECT_EQ(FileEntry(L"KSServiceRun"), L"0");
  EXPECT_EQ(FileEntry(L"KSAppStartUpMode"), L"00");
  EXPECT_EQ(FileEntry(L"KSAppLogLevel"), L"4");

  env.WriteDataFile("ExtendCfg.ini", "");
  Start();
  EXPECT_EQ(App(L"KSAppLanguage"), L"zh_CN");
  EXPECT_EQ(App(L"KSProxyHost"), L"forced.example");
}

TEST_F(AppFileTest, OverrideAppliesWhenTheFileIsMissingToo) {
  env.WriteDataFile("ExtendCfg.ini", "[AppSetting]\nKSAppMiniContactor=1\n");
  Start();
  EXPECT_EQ(loadResult, 0);
  EXPECT_EQ(App(L"KSAppMiniContactor"), L"1");
}

struct StartupCase {
  const char* name;
  bool autostartEntry;
  bool service;
  bool serviceStartsApp;
  const wchar_t* autoStart;
  const wchar_t* serviceRun;
  const wchar_t* mode;
};

class StartupStateTest : public AppFileTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupStateTest, SystemStateReplacesTheFile) {
  const StartupCase& c = GetParam();
  // The file has everything switched on, so the cases that expect "0" show that the system's state
  // wins over it. The override says "0", so the cases that expect "1" show that it cannot switch
  // the start off.
  WriteAppEntries({{L"KSAutoStart", L"1"}, {L"KSServiceRun", L"1"}, {L"KSAppStartUpMode", L"11"}});
  env.WriteDataFile("ExtendCfg.ini", "[AppSetting]\nKSAutoStart=0\n");
  if (c.autostartEntry) {
    ASSERT_TRUE(os::AutostartEntry().Set("/usr/bin/qlm-host").ok());
  }
  if (c.service) {
    ASSERT_TRUE(os::SystemService().Install("/usr/bin/qlm-host").ok());
    ASSERT_TRUE(os::SystemService().SetStartsApplication(c.serviceStartsApp).ok());
  }
  Start();
  EXPECT_EQ(App(L"KSAutoStart"), c.autoStart);
  EXPECT_EQ(App(L"KSServiceRun"), c.serviceRun);
  EXPECT_EQ(App(L"KSAppStartUpMode"), c.mode);
  EXPECT_TRUE(core.events.empty());
}

// The auto start is "1" when the autostart entry exists or the service starts the application; the
// service run is "1" when the service is installed. The mode joins the two digits in that order:
// an autostart entry without a service gives "10", a service that does not start the application
// "01".
INSTANTIATE_TEST_SUITE_P(
    States, StartupStateTest,
    ::testing::Values(StartupCase{"Nothing", false, false, false, L"0", L"0", L"00"},
                      StartupCase{"AutostartEntry", true, false, false, L"1", L"0", L"10"},
                      StartupCase{"ServiceStartingTheApp", false, true, true, L"1", L"1", L"11"},
                      StartupCase{"ServiceOnly", false, true, false, L"0", L"1", L"01"},
                      StartupCase{"Both", true, true, false, L"1", L"1", L"11"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no settings file the load returns 0, but the system's state must still be asked for.
TEST_F(AppFileTest, FirstStartAnswersTheAutoStartFromTheSystem) {
  ASSERT_TRUE(os::AutostartEntry().Set("/usr/bin/qlm-host").ok());
  Start();
  EXPECT_EQ(loadResult, 0);
  EXPECT_EQ(App(L"KSAutoStart"), L"1");
}

}  // namespace
}  // namespace settings_test
