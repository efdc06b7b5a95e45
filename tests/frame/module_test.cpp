// The built plug-in as a host sees it: dlopen, Dll_Startup with a fake core,
// the published "setting_interface", events, restarts and Dll_Shutdown.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qlm/qlm.h"
#include "support/fake_core.h"
#include "support/loaded_module.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

// Inode and modification time: an atomic replacement changes both.
using FileIdentity = std::pair<ino_t, long long>;
// Runs the built module against a fake core and uses the store it publishes only through the
// public interface. ModuleTest hands the fake services to the core. Start loads the module, starts
// it and fetches the setting service; Stop shuts it down; Restart goes through the whole round, so
// that a test can show which values come back from files or from the system. The setting pointer
// may be used only between Start and Stop. Files, log lines and events are then read from the test
// environment and the core.
FileIdentity IdentityOf(const fs::path& path) {
  struct stat info {};
  // A missing file gives {0, 0}. A test has to rule this out itself, or two missing files would
  // pass for one unchanged file.
  if (stat(path.c_str(), &info) != 0) return {0, 0};
  return {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

// Goes on one character after each hit, so overlapping matches count too: aa is found twice in
// aaa. An empty part would be counted at every position.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class ModuleTest : public ::testing::Test {
 protected:
  ModuleTest() {
    core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
    core.Provide(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
    core.Provide(qlm::kServiceLog, static_cast<qlm::ILogService*>(&log));
  }
  void Load() { ASSERT_TRUE(module.Load()) << module.error(); }
  // Can be called again without Stop, and after Stop without unloading; there are tests for both.
  // A failed ASSERT leaves only this helper, so after a failed first start setting is still null.
  void Start() {
    Load();
    ASSERT_EQ(module.Startup(&core), 0);
    void* place = nullptr;
    ASSERT_EQ(core.GetInterface(qlm::kServiceSetting, &place), 0);
    setting = static_cast<qlm::IQLMSetting*>(place);
  }
  void Stop() {
    EXPECT_EQ(module.Shutdown(), 0);
    // The store belongs to the module that was just shut down, so the pointer must not be used
    // after this.
    setting = nullptr;
  }
  // Shutdown, unload, load and start again, as a host restart does.
  void Restart() {
    Stop();
    module.Unload();
    // Cleared before Start, so that core.events afterwards holds only what the new start-up sent.
    core.events.clear();
    Start();
  }
  void Login() { core.Send(101, 4); }

  std::wstring App(const std::wstring& key) {
    std::wstring buffer(4096, L'\0');
    setting->GetAppConfig(key.c_str(), buffer.data(), 4096, L"<default>");
    // Going through c_str() ends the result at the first null; returning the buffer would give all
    // 4096 characters.
    return buffer.c_str();
  }
  std::wstring User(const std::wstring& key) {
    std::wstring buffer(4096, L'\0');
    // Keeps two answers apart: a refused call, as when no user is loaded, and a call that succeeds
    // but has no value and gives the fallback.
    if (setting->GetUserConfig(key.c_str(), buffer.data(), 4096, L"<default>") != 0) {
      return L"<refused>";
    }
    return buffer.c_str();
  }
  fs::path AppFile() const { return env.dataDir() / "Setting.xml"; }
  void WriteProductConfig(const std::string& lines) {
    env.WriteDataFile("NVSetting.ini", "[NVSetting]\n" + lines);
  }
  bool Logged(const std::string& line) const { return env.Log().find(line) != std::string::npos; }

  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::FakeNetwork network;
  qlm_test::FakeLogService log;
  // Declared after the fakes it is started with, so it shuts down first.
  qlm_test::LoadedModule module;
  qlm::IQLMSetting* setting = nullptr;
};

// This program has no toolkit application, as a command-line host: there is
// no window to show, and the service says so rather than report a sheet
// that was shown and closed.
// Whether a library whose file name holds `name` is mapped into this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

// libcurl and the libraries it needs come with the first proxy check, not
// with the module: a host that never checks a proxy never pays for them.
TEST_F(ModuleTest, StartUpLoadsNoLibcurl) {
  // A sanitizer build may link it into the test itself: nothing to see then.
  if (Mapped("libcurl")) GTEST_SKIP() << "the test process has libcurl already";
  Start();
  EXPECT_FALSE(Mapped("libcurl"));
  Stop();
}

// This program has no toolkit application, as a command-line host: there is
// no window to show, and the service says so rather than report a sheet
// that was shown and closed.
TEST_F(ModuleTest, WithoutAToolkitApplicationTheSettingsWindowReportsNothingShown) {
  Start();
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  void* place = nullptr;
  ASSERT_EQ(core.GetInterface(qlm::kServiceSystemSet, &place), 0);
  auto* settings = static_cast<qlm::IQLMSystemSet*>(place);
  EXPECT_EQ(settings->ShowSettingsWnd(0, -1), 0);
  EXPECT_TRUE(core.EventsWithCode(qlm::kEventSettingsSheetClosed).empty());
  Stop();
}

TEST_F(ModuleTest, OnlyTheTwoExportsAreVisible) {
  Load();
  // A mangled name contains the argument types, so these two must be changed together with the
  // functions they name. A name that no longer exists is not found either and would pass the
  // check.
  EXPECT_EQ(dlsym(module.handle(), "_ZN10qlm_module7StartupEPN3qlm8IAppCoreE"), nullptr);
  EXPECT_EQ(dlsym(module.handle(), "_ZN10qlm_module6ModuleEv"), nullptr);
}

TEST_F(ModuleTest, ShutdownWithoutStartupDoesNothing) {
  Load();
  EXPECT_EQ(module.Shutdown(), 0);
  EXPECT_TRUE(core.lookups.empty());
}

TEST_F(ModuleTest, StartupPublishesTheStoreAndSubscribesItsHandler) {
  Start();
  ASSERT_NE(setting, nullptr);
  ASSERT_EQ(core.handlers.size(), 1u);
  EXPECT_EQ(core.handlerKinds[0], 3);
  Stop();
  EXPECT_TRUE(core.handlers.empty());
}

TEST_F(ModuleTest, SecondStartupKeepsTheSameStore) {
  Start();
  qlm::IQLMSetting* first = setting;
  setting->SetAppConfig(L"KSDefaultLogin", L"1", 0);
  // No Stop comes before it. A host that fetched the service earlier must be able to go on using
  // its pointer, with the values still in place.
  Start();
  EXPECT_EQ(setting, first);
  EXPECT_EQ(App(L"KSDefaultLogin"), L"1");
}

TEST_F(ModuleTest, CatalogueDefaultsAreEnteredAtCreation) {
  Start();
  // Where <default> is expected, the store has no value to give and the caller's fallback comes
  // back. The other keys must have theirs before any settings file exists.
  const std::pair<const wchar_t*, const wchar_t*> expected[] = {
      {L"KSAutoStart", L"0"},
      {L"KSDefaultLogin", L"0"},
      {L"KSAutoHideRun", L"0"},
      {L"KSHideTrayIcon", L"0"},
      {L"KSRemoteHeaderAutoHide", L"0"},
      {L"KSShowNotifyAnyway", L"0"},
      {L"KSProxyUseProxy", L"0"},
      {L"KSProxyType", L"0"},
      {L"KSProxyHost", L"<default>"},
      {L"KSProxyPort", L"0"},
      {L"KSProxyNeedAuth", L"0"},
      {L"KSProxyUsername", L"<default>"},
      {L"KSProxyPasswd", L"<default>"},
      {L"KSProxySaveIEPasswd", L"0"},
      {L"KSProxyIEUser", L"<default>"},
      {L"KSProxyIEPasswd", L"<default>"},
      {L"KSServiceRun", L"0"},
      {L"KSAppStartUpMode", L"00"},
      {L"KSAppExitNormal", L"0"},
      {L"KSAppLanguage", L"<default>"},
      {L"KSAppLogLevel", L"0"},
      {L"KSAppMiniContactor", L"0"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(App(key), value) << fs::path(key).string();
}

TEST_F(ModuleTest, UnchangedWriteCausesNoEventAndNoFileWrite) {
  Start();
  core.events.clear();
  // 0 is already the default of this key, so the write changes nothing and must not even create
  // the file.
  EXPECT_EQ(setting->SetAppConfig(L"KSAutoStart", L"0", 0), 0);
  EXPECT_TRUE(core.events.empty());
  EXPECT_FALSE(fs::exists(AppFile()));

  setting->SetAppConfig(L"KSDefaultLogin", L"1", 0);
  EXPECT_EQ(core.Codes(), std::vector<int>{701});
  // A rewrite with the same content could not be seen in the text, but it would change the
  // identity. The ASSERT below makes sure that there was a file to compare.
  const FileIdentity written = IdentityOf(AppFile());
  ASSERT_NE(written.first, 0u);
  core.events.clear();
  setting->SetAppConfig(L"KSDefaultLogin", L"1", 0);
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(IdentityOf(AppFile()), written);
}

TEST_F(ModuleTest, StartUpModeSends701Then710) {
  Start();
  core.events.clear();
  setting->SetAppConfig(L"KSAppStartUpMode", L"01", 0);
  // 701 also follows a change of other keys, such as KSDefaultLogin; 710 is sent in addition for
  // this one. The whole list is compared, so order and number both count.
  ASSERT_EQ(core.Codes(), (std::vector<int>{701, 710}));
  EXPECT_EQ(core.events[1].firstText, L"KSAppStartUpMode");
  EXPECT_EQ(core.events[1].secondText, L"01");
}

TEST_F(ModuleTest, AnswerThatDoesNotFitLeavesAnEmptyBuffer) {
  Start();
  wchar_t buffer[3] = L"xy";
  // The stored 00 takes three characters with its null. A size of 2 is too small and must blank
  // the old xy; a size of 3 just fits.
  EXPECT_NE(setting->GetAppConfig(L"KSAppStartUpMode", buffer, 2, L""), 0);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(setting->GetAppConfig(L"KSAppStartUpMode", buffer, 3, L""), 0);
  EXPECT_STREQ(buffer, L"00");
}

TEST_F(ModuleTest, UserOperationsAreRefusedBeforeLogin) {
  Start();
  wchar_t buffer[8] = L"keep";
  EXPECT_EQ(setting->GetUserConfig(L"KSAllowVisit", buffer, 8, L""), -1);
  EXPECT_EQ(setting->SetUserConfig(L"KSAllowVisit", L"0", 0), -1);
  EXPECT_EQ(setting->SetTempConfig(0, L"KSAllowVisit", L"0", 0), -1);
  EXPECT_EQ(setting->GetTempConfig(0, L"KSAllowVisit", buffer, 8, L""), -1);
  // A refused call leaves the buffer as it was, unlike an answer that does not fit, which empties
  // it.
  EXPECT_STREQ(buffer, L"keep");
  EXPECT_EQ(setting->IsUserConfigLoaded(), 0);
  Login();
  EXPECT_EQ(setting->IsUserConfigLoaded(), 1);
  // The first set of this key answers -1 even with a user loaded, and the repeated one 0. A caller
  // therefore cannot take -1 from this call as proof that nobody is logged in.
  EXPECT_EQ(setting->SetTempConfig(0, L"Scratch", L"1", 0), -1);
  EXPECT_EQ(setting->SetTempConfig(0, L"Scratch", L"1", 0), 0);
  EXPECT_EQ(setting->GetTempConfig(0, L"Scratch", buffer, 8, L""), 0);
  EXPECT_STREQ(buffer, L"1");
}

TEST_F(ModuleTest, RestartReadsBackEveryWrittenValue) {
  Start();
  Login();
  // The start-up state keys follow the system, not the file.
  const std::vector<std::wstring> systemKeys = {L"KSAutoStart", L"KSServiceRun",
                                                L"KSAppStartUpMode"};
  std::vector<std::pair<std::wstring, std::wstring>> app;
  for (const wchar_t* key :
       {L"KSDefaultLogin", L"KSAutoHideRun", L"KSHideTrayIcon", L"KSRemoteHeaderAutoHide",
        L"KSShowNotifyAnyway", L"KSProxyUseProxy", L"KSProxyType", L"KSProxyHost", L"KSProxyPort",
        L"KSProxyNeedAuth", L"KSProxyUsername", L"KSProxyPasswd", L"KSProxySaveIEPasswd",
        L"KSProxyIEUser", L"KSProxyIEPasswd", L"KSAppExitNormal", L"KSAppLanguage",
        L"KSAppLogLevel", L"KSAppMiniContactor"}) {
    // Each value contains its own key, so values exchanged between keys would show. The last
    // character lies above the 16-bit range and tests how the file encodes text.
    app.emplace_back(key, std::wstring(L"app ") + key + L" \U0001F600");
  }
  for (const auto& [key, value] : app) setting->SetAppConfig(key.c_str(), value.c_str(), 0);
  std::vector<std::pair<std::wstring, std::wstring>> user;
  for (const wchar_t* key :
       {L"KSMainWndRC", L"KSAutoReplyContent", L"KSAllowVisit", L"KSVisitPassword",
        L"KSVisitRandomPassword", L"KSBlockUserList", L"KSFileSavePath", L"KSUnlockPassword",
        L"KSSettingUnlockPwd", L"KSNoitfyIntervalHeadline", L"KSVNC_MON_NO_ALPHA_CAPTURE",
        L"KSNickBuffer", L"KSContactorBindPassword", L"KSRemoteViewerIdolCheckTime"}) {
    // The line break and the markup characters must come back from the user file exactly as
    // written.
    user.emplace_back(key, std::wstring(L"user ") + key + L"\r\n<&>");
  }
  for (const auto& [key, value] : user) setting->SetUserConfig(key.c_str(), value.c_str(), 0);
  setting->SetUserConfig(L"KSExtQHRule", L"1", 0);

  Restart();
  for (const auto& [key, value] : app) EXPECT_EQ(App(key), value) << fs::path(key).string();
  // Application values were checked without a user; the user values can be read only from here on.
  Login();
  for (const auto& [key, value] : user) EXPECT_EQ(User(key), value) << fs::path(key).string();
  EXPECT_EQ(User(L"KSExtQHRule"), L"<default>") << "extended keys are not read back";
}

TEST_F(ModuleTest, UnknownEntriesOfTheFileSurviveSaves) {
  qlm_test::WriteFileText(AppFile(),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n"
                          "<Application><Entry name=\"KSDefaultLogin\">1</Entry>"
                          "<Entry name=\"KSFromANewerClient\">kept value</Entry></Application>\r\n"
                          "</Settings>");
  Start();
  EXPECT_EQ(App(L"KSDefaultLogin"), L"1");
  // An entry with an unknown name is carried along in the file but not offered to callers.
  EXPECT_EQ(App(L"KSFromANewerClient"), L"<default>");
  // Two saves with a restart between them: the first has to keep an entry from a file written
  // elsewhere, the second has to keep it in a file the module saved itself.
  setting->SetAppConfig(L"KSDefaultLogin", L"0", 0);
  Restart();
  setting->SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  const std::string text = qlm_test::ReadFileText(AppFile());
  EXPECT_NE(text.find("KSFromANewerClient"), std::string::npos);
  EXPECT_NE(text.find("kept value"), std::string::npos);
  EXPECT_EQ(App(L"KSDefaultLogin"), L"0");
}

TEST_F(ModuleTest, ProxyPresetFileIsWrittenThroughTheStoreAtStartup) {
  env.WriteDataFile("Custom.ini", "[Proxy]\nType=HTTP\nServer=proxy.example\n");
  Start();
  EXPECT_EQ(App(L"KSProxyUseProxy"), L"1");
  EXPECT_EQ(App(L"KSProxyType"), L"1");
  EXPECT_EQ(App(L"KSProxyHost"), L"proxy.example");
  // The preset names no port, so 80 is entered for it. The type HTTP is stored as 1.
  EXPECT_EQ(App(L"KSProxyPort"), L"80");
  EXPECT_FALSE(core.EventsWithCode(701).empty());
  EXPECT_NE(qlm_test::ReadFileText(AppFile()).find("proxy.example"), std::string::npos);
  core.events.clear();
  Restart();
  EXPECT_TRUE(core.EventsWithCode(701).empty()) << "a preset that agrees causes nothing";
}

TEST_F(ModuleTest, ProxyQueryAnswersTheSevenStoredSettings) {
  Start();
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> proxy = {
      {L"KSProxyUseProxy", L"1"}, {L"KSProxyType", L"1"},     {L"KSProxyHost", L"proxy.example"},
      {L"KSProxyPort", L"3128"},  {L"KSProxyNeedAuth", L"1"}, {L"KSProxyUsername", L"alice"},
      {L"KSProxyPasswd", L""}};
  for (const auto& [key, value] : proxy) setting->SetAppConfig(key, value, 0);
  int type = 0, port = 0, needAuth = 0;
  // The password buffer starts with text in it, to show that an empty stored password is written
  // out as an empty string and not skipped.
  char host[256] = {}, user[256] = {}, password[256] = "untouched";
  EXPECT_EQ(setting->GetProxyInfo("example.org", &type, host, &port, &needAuth, user, password), 1);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(host, "proxy.example");
  EXPECT_EQ(port, 3128);
  EXPECT_EQ(needAuth, 1);
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(password, "");
}

TEST_F(ModuleTest, OverridesAndSystemStateGoOverTheFile) {
  Start();
  // These two writes store the flags but leave the system alone, since no start-up mode is
  // written. After the restart three sources disagree: the file says 1 and en, the override 0 and
  // zh_CN, and the system has neither entry nor service. The language follows the override, the
  // start-up keys the system.
  setting->SetAppConfig(L"KSAutoStart", L"1", 0);
  setting->SetAppConfig(L"KSServiceRun", L"1", 0);
  setting->SetAppConfig(L"KSAppLanguage", L"en", 0);
  env.WriteDataFile("ExtendCfg.ini", "[AppSetting]\nKSAutoStart=0\nKSAppLanguage=zh_CN\n");
  Restart();
  EXPECT_EQ(App(L"KSAppLanguage"), L"zh_CN");
  EXPECT_EQ(App(L"KSAutoStart"), L"0") << "no auto-start entry and no service";
  EXPECT_EQ(App(L"KSServiceRun"), L"0");
  EXPECT_EQ(App(L"KSAppStartUpMode"), L"00");
  EXPECT_TRUE(Logged("LoadExtendAppSetting 1"));
}

TEST_F(ModuleTest, UserSettingOverridesApplyAtLogin) {
  env.WriteDataFile("ExtendCfg.ini", "[UsrSetting]\nKSAllowVisit=0\nKSVisitPassword=forced\n");
  Start();
  Login();
  // The default is 1, so the 0 can only come from the override file.
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(User(L"KSVisitPassword"), L"") << "keys with an empty default are never overridden";
  EXPECT_TRUE(Logged("LoadExtendUsrSetting 1"));
}

TEST_F(ModuleTest, ServiceStartSetsUpTheServiceOnce) {
  WriteProductConfig("ServiceStart=1\n");
  Start();
  const fs::path unit = env.serviceDir() / "norvo-service.service";
  ASSERT_TRUE(fs::exists(unit));
  EXPECT_NE(qlm_test::ReadFileText(unit).find("NORVO_START_APP=1"), std::string::npos);
  EXPECT_EQ(Occurrences(env.Log(), "CNVStartHelper::SetServiceAutoStartApp Succeed."), 1u);
  EXPECT_EQ(App(L"KSServiceRun"), L"0") << "the state was taken before the set-up";
  Restart();
  EXPECT_EQ(Occurrences(env.Log(), "CNVStartHelper::SetServiceAutoStartApp Succeed."), 1u)
      << "the service already starts the application";
  // The first start took the state before it installed the service. Only this one finds a service
  // that starts the application, which gives 11.
  EXPECT_EQ(App(L"KSAppStartUpMode"), L"11");
}

TEST_F(ModuleTest, ServiceStartOtherThanOneDoesNothing) {
  for (const char* value : {"0", "2", "yes", ""}) {
    SCOPED_TRACE(value);
    WriteProductConfig(std::string("ServiceStart=") + value + "\n");
    Start();
    Stop();
    // The folder itself must exist, because fs::is_empty throws for a missing path.
    EXPECT_TRUE(fs::is_empty(env.serviceDir()));
  }
}

TEST_F(ModuleTest, FailedServiceInstallationIsLoggedAndStartupGoesOn) {
  WriteProductConfig("ServiceStart=1\n");
  // No folder can be made below a plain file, so the installation fails whatever rights the test
  // runs with.
  qlm_test::WriteFileText(env.root() / "not-a-folder", "x");
  env.SetVariable("QLM_SERVICE_DIR", (env.root() / "not-a-folder" / "units").string() + "/");
  Start();
  EXPECT_TRUE(Logged("CNVStartHelper::InstallService Failed."));
  EXPECT_FALSE(Logged("SetServiceAutoStartApp Succeed"));
  // The subscribed handler shows that start-up went on after the failed installation.
  EXPECT_EQ(core.handlers.size(), 1u);
}

TEST_F(ModuleTest, PositiveLogLevelAsksTheHostFor200) {
  Start();
  EXPECT_TRUE(log.levels.empty());
  // With the default level of 0 the log service is not even looked up.
  for (const auto& name : core.lookups) EXPECT_NE(name, qlm::kServiceLog);
  setting->SetAppConfig(L"KSAppLogLevel", L"5", 0);
  Restart();
  // One entry over both runs: the host is asked for 200, not for the stored 5, and the write
  // itself asked for nothing.
  EXPECT_EQ(log.levels, std::vector<int>{200});
}

TEST_F(ModuleTest, MissingLogServiceIsSkipped) {
  core.Provide(qlm::kServiceLog, nullptr);
  Start();
  setting->SetAppConfig(L"KSAppLogLevel", L"5", 0);
  Restart();
  EXPECT_TRUE(log.levels.empty());
  EXPECT_EQ(core.handlers.size(), 1u);
}

TEST_F(ModuleTest, WithoutEventManagerTheStoreWorksUnsubscribed) {
  // Has to come before Start, because the handler is subscribed during start-up.
  core.SetEventManagerAvailable(false);
  Start();
  EXPECT_TRUE(core.handlers.empty());
  EXPECT_EQ(setting->SetAppConfig(L"KSDefaultLogin", L"1", 0), 0);
  EXPECT_EQ(App(L"KSDefaultLogin"), L"1");
  Login();
  EXPECT_EQ(setting->IsUserConfigLoaded(), 0) << "no event reaches the store";
  Stop();
}

TEST_F(ModuleTest, EventManagerGoneAtShutdownSkipsTheRemoval) {
  Start();
  core.SetEventManagerAvailable(false);
  Stop();
  EXPECT_EQ(core.handlers.size(), 1u) << "the host keeps what it could not be asked to drop";
  // What is left refers to a handler of the module, which is destroyed before the core, so the
  // core must not keep it.
  core.handlers.clear();
}

TEST_F(ModuleTest, LoginLoadsAndLogoutReleasesTheUser) {
  Start();
  Login();
  setting->SetUserConfig(L"KSAllowVisit", L"0", 0);
  // The write has saved the file at once, without waiting for the logout.
  EXPECT_TRUE(fs::exists(env.dataDir() / "501" / "Setting.ncfg"));
  core.Send(101, 6);
  EXPECT_EQ(setting->IsUserConfigLoaded(), 0);
  EXPECT_EQ(User(L"KSAllowVisit"), L"<refused>");
  // The logout released the values, so the 0 read below has come back from the user file.
  Login();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
}

}  // namespace
