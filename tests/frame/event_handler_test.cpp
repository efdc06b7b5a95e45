// The module's reactions to host events: login, logout, quit, desktop switch,
// changed settings, the start-up mode and the launch parameter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/str_conv.h"
#include "frame/event_handler.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "os/autostart.h"
#include "qlm/qlm.h"
#include "recording_runtime.h"
#include "store_fixture.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// Sends host event codes to the module's handler and checks what follows in the store, the user's
// folder, the fake services and the system's start-up state. The fake services note their calls in
// a shared journal, while the core keeps the events that the module sends out. Tests that log in
// and then look at the journal clear it first, so that only the step under test is seen. Derived
// fixtures run tables of cases for the end of a session, the start-up mode and the launch
// parameter.
class EventTest : public StoreTest {
 protected:
  EventTest() {
    AddFakeServices();
    MakeStore();
  }
  bool Logged(const std::string& line) const { return env.Log().find(line) != std::string::npos; }
  // Needs a logged-in user, as the store refuses user values without one. A failed ASSERT marks
  // the test as failed but leaves only this helper, not the test that called it.
  void SetUserValue(const wchar_t* key, const wchar_t* value) {
    ASSERT_EQ(store().SetUserConfig(key, value, 0), 0);
  }
  fs::path HistoryDir() const { return UserDir() / "History"; }
  void MakeHistory() { qlm_test::WriteFileText(HistoryDir() / "chat.log", "hello"); }
  void UseEdition(int mode) { WriteProductConfig("QLMMode=" + std::to_string(mode) + "\n"); }
};

TEST_F(EventTest, EveryCodeAnswersZeroAndUnknownCodesDoNothing) {
  // The parameter 4 loads the user when it comes with code 101, as the end of the test shows; with
  // these codes it must have no effect.
  for (int code : {0, 1, 100, 700, 5555}) EXPECT_EQ(module.events->OnEvent(code, 4, 0), 0);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(module.events->OnEvent(101, 4, 0), 0);
  EXPECT_EQ(store().IsUserConfigLoaded(), 1);
}

TEST_F(EventTest, SecondLoginRebuildsTheUserSide) {
  Login();
  // Three traces of the first session: the temporary value and the synchronised entry must be gone
  // after the second login, while the put value must have taken effect.
  store().SetTempConfig(0, L"Scratch", L"1", 0);
  store().AddSyncSetting(1, L"KSAllowVisit", L"0");
  store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
  Login();
  EXPECT_EQ(Temp(L"Scratch"), L"<default>");
  EXPECT_EQ(User(L"KSExtSyncSettings"), L"1") << "pending value applied";
  EXPECT_FALSE(store().IsManagedSetting(L"KSAllowVisit")) << "synchronised list emptied";
  EXPECT_EQ(store().IsUserConfigLoaded(), 1);
}

TEST_F(EventTest, PendingLoginStateKeepsTheUserFileButClearsTheFlag) {
  Login();
  // State 2 after a complete login takes back the loaded flag and the data directory, yet user
  // values can still be read.
  core.Send(101, 2);
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  EXPECT_TRUE(store().userDataDirectory().empty());
  EXPECT_EQ(User(L"KSAllowVisit"), L"1") << "the user-file path is left as it was";
}

TEST_F(EventTest, LoginGivesTheUnlockPasswordToTheLockService) {
  struct Case {
    const char* name;
    std::wstring password;
    std::wstring handed;
  };
  // A long password is handed whole: cut to nothing, it switched the lock off.
  const Case cases[] = {
      {"ordinary", L"Unlock me", L"Unlock me"},
      {"longer than a path", std::wstring(260, L'p'), std::wstring(260, L'p')},
      {"very long", std::wstring(5000, L'q'), std::wstring(5000, L'q')},
      {"empty", L"", L""},
  };
  Login();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUserValue(L"KSUnlockPassword", c.password.c_str());
    // Cleared after the value is stored, so that the single entry expected below comes from the
    // second Login alone.
    lock->unlockPasswords.clear();
    Login();
    EXPECT_EQ(lock->unlockPasswords, std::vector<std::wstring>{c.handed});
  }
}

TEST_F(EventTest, LoginWithForcedTcpSwitchesTheTransport) {
  Login();
  SetUserValue(L"KSForceTCPTrans", L"1");
  network.transports.clear();
  Login();
  EXPECT_EQ(network.transports, std::vector<int>{0});
  SetUserValue(L"KSForceTCPTrans", L"0");
  network.transports.clear();
  Login();
  // At login only a switch to transport 0 is made. With the setting at 0 the network is not
  // called, unlike a change during the session, which then asks for transport 1.
  EXPECT_TRUE(network.transports.empty());
}

TEST_F(EventTest, LoginWithoutUserIdentityLoadsNoUser) {
  data.identityAvailable = false;
  Login();
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  EXPECT_EQ(User(L"KSAllowVisit"), L"<no user>");
  // An empty user folder put before the file name would place the file in the working directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / "Setting.ncfg"));
}

TEST_F(EventTest, ForcedTcpChangeSwitchesTheTransport) {
  Login();
  // Number and text are told apart by the result: 2 selects transport 0 just as 1 does, and abc
  // selects 1 just as 0 does. Neighbouring values differ, so each write is a change and is
  // announced.
  const std::pair<const wchar_t*, int> cases[] = {{L"1", 0}, {L"0", 1}, {L"abc", 1}, {L"2", 0}};
  for (const auto& [value, transport] : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(value));
    network.transports.clear();
    journal.clear();
    SetUserValue(L"KSForceTCPTrans", value);
    EXPECT_EQ(network.transports, std::vector<int>{transport});
    EXPECT_EQ(journal, Journal{"RefreshStatePage"});
  }
  network.transports.clear();
  // A change of another key must leave the transport alone.
  SetUserValue(L"KSAllowVisit", L"0");
  EXPECT_TRUE(network.transports.empty());
}

TEST_F(EventTest, LogoutClosesWindowsAndClearsTheRandomVisitPassword) {
  Login();
  SetUserValue(L"KSVisitRandomPassword", L"R4nd0m");
  journal.clear();
  core.events.clear();
  Logout();
  EXPECT_EQ(journal,
            (Journal{"CloseSettingsWnd", "unlock window posted close", "RefreshStatePage"}))
      << "the cleared password is announced like any change";
  EXPECT_TRUE(Logged("CQLMSetting logout normal"));
  // A changed user value goes out as 702 with its key as the first text. Exactly one such event
  // shows that logout changes no other value. The ASSERT also guards the index on the next line.
  ASSERT_EQ(core.EventsWithCode(702).size(), 1u);
  EXPECT_EQ(core.EventsWithCode(702)[0].firstText, L"KSVisitRandomPassword");
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  EXPECT_TRUE(store().userFilePath().empty());
  // The logout released the user and the file path, so the value read after this login comes from
  // the file.
  Login();
  EXPECT_EQ(User(L"KSVisitRandomPassword"), L"") << "the cleared value was saved";
}

// One way to end a session and what it must leave behind. The last two fields are separate because
// they can differ: a logout for an update removes the history but keeps the random password.
struct EndCase {
  const char* name;
  int event;  // 99 quit, 6 logout
  int edition;
  bool update;
  const char* line;  // nullptr: none of the end lines
  bool historyCleaned;
  bool randomCleared;
};

class SessionEndTest : public EventTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEndTest, EndOfSessionFollowsEditionAndUpdate) {
  const EndCase& c = GetParam();
  // Edition and update flag are in place before Login. The user values come after it, because they
  // can only be written while a user is loaded.
  UseEdition(c.edition);
  if (c.update) env.SetVariable("QLM_QUIT_AND_UPDATE", "1");
  Login();
  SetUserValue(L"KSExitClearHistory", L"1");
  SetUserValue(L"KSVisitRandomPassword", L"R4nd0m");
  MakeHistory();
  journal.clear();
  if (c.event == 99) {
    core.Send(99);
  } else {
    Logout();
  }
  Journal expected = {"CloseSettingsWnd", "unlock window posted close"};
  // Clearing the random password is a change of a value and so refreshes the state page; where it
  // is kept, the two closing calls are all that happens.
  if (c.randomCleared) expected.push_back("RefreshStatePage");
  EXPECT_EQ(journal, expected);
  // All four lines are looked for, so a wrong one written next to the right one fails as well.
  for (const char* line : {"CQLMSetting logout normal", "CQLMSetting logout update",
                           "CQLMSetting normal quit", "CQLMSetting Update quit"}) {
    EXPECT_EQ(Logged(line), c.line != nullptr && std::string(c.line) == line) << line;
  }
  EXPECT_EQ(fs::exists(HistoryDir()), !c.historyCleaned);
  // The update flag is taken away before the new login, which then reads back what the ended
  // session left in the file.
  env.SetVariable("QLM_QUIT_AND_UPDATE", std::nullopt);
  Login();
  EXPECT_EQ(User(L"KSVisitRandomPassword"), c.randomCleared ? L"" : L"R4nd0m");
}

// Edition 3 writes none of the end lines and keeps the random password either way, but a logout
// still removes the history where a quit does not. An update keeps the random password at logout
// and at quit.
INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEndTest,
    ::testing::Values(EndCase{"Logout", 6, 0, false, "CQLMSetting logout normal", true, true},
                      EndCase{"LogoutForUpdate", 6, 0, true, "CQLMSetting logout update", true,
                              false},
                      EndCase{"LogoutEditionThree", 6, 3, false, nullptr, true, false},
                      EndCase{"Quit", 99, 0, false, "CQLMSetting normal quit", true, true},
                      EndCase{"QuitForUpdate", 99, 1, true, "CQLMSetting Update quit", true, false},
                      EndCase{"QuitEditionThree", 99, 3, false, nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTest, HistoryIsCleanedOnlyForExactlyOne) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"1", true}, {L"01", false}, {L"true", false}, {L"0", false}, {L"1 ", false}};
  // The value is compared as text: 01, and 1 followed by a space, would both be read as the number
  // 1, yet they must leave the folder. Each round logs in again because Logout released the user.
  for (const auto& [value, cleaned] : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(value));
    Login();
    SetUserValue(L"KSExitClearHistory", value);
    MakeHistory();
    Logout();
    EXPECT_EQ(fs::exists(HistoryDir()), !cleaned);
    EXPECT_TRUE(fs::exists(UserFile())) << "only the history goes";
  }
}

TEST_F(EventTest, QuitAfterLogoutCleansNothing) {
  Login();
  SetUserValue(L"KSExitClearHistory", L"1");
  Logout();
  // Made only after the logout, which would have removed it. The quit then finds no user loaded
  // and leaves the folder.
  MakeHistory();
  core.Send(99);
  EXPECT_TRUE(fs::exists(HistoryDir()));
}

TEST_F(EventTest, DesktopSwitchClosesTheUnlockWindowFirstAndSynchronously) {
  core.Send(80);
  // Logout does it the other way round: it closes the settings window first and posts the close to
  // the unlock window instead of sending it.
  EXPECT_EQ(journal, (Journal{"unlock window sent close", "CloseSettingsWnd"}));
  const std::string log = env.Log();
  const std::string guard = "CPP_EVENTHANDLER(CQLMSetting, E_NV_EVENT_HCODE_PRE_SETDESKTOP)";
  // The same line is written twice, so the second search has to start one past the first hit, or
  // it would find that hit again.
  const std::size_t first = log.find(guard);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(guard, first + 1), std::string::npos) << "entry and exit";
}

TEST_F(EventTest, WindowEventsReachTheSheet) {
  const std::pair<int, const char*> cases[] = {
      {153, "RefreshPages"}, {1200, "RefreshPages"}, {712, "PostSettingsReceived"}};
  for (const auto& [code, call] : cases) {
    journal.clear();
    core.Send(code);
    EXPECT_EQ(journal, Journal{call}) << code;
  }
}

TEST_F(EventTest, EveryEventIsSafeWithoutTheOtherServices) {
  // The fixture's own pointers are set to null together with the services in the context, so that
  // nothing here can reach a service that was let go.
  module.lock.reset();
  module.window.reset();
  lock = nullptr;
  window = nullptr;
  Login();
  // Gives the second login below a password to hand on, so the step that would call the lock
  // service is taken without one.
  SetUserValue(L"KSUnlockPassword", L"pw");
  SetUserValue(L"KSAllowVisit", L"0");
  for (int code : {80, 153, 1200, 712}) core.Send(code);
  Login();
  Logout();
  core.Send(99);
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
}

// The two flags, whether a service exists beforehand, and the state the mode must lead to.
// startsAppAfter is looked at only where serviceAfter is true.
struct StartupModeCase {
  const char* name;
  bool autoStart;
  bool serviceRun;
  bool serviceBefore;
  bool autostartEntryAfter;
  bool serviceAfter;
  bool startsAppAfter;
};

class StartupModeFixture : public EventTest {
 protected:
  // The pages write both flags before the mode, whose change the host
  // delivers back as 710.
  void ApplyMode(bool autoStart, bool serviceRun) {
    store().SetAppConfig(L"KSAutoStart", autoStart ? L"1" : L"0", 0);
    store().SetAppConfig(L"KSServiceRun", serviceRun ? L"1" : L"0", 0);
    core.Send(710);
  }
  RecordingRuntimeScope messages;
};

class StartupModeTest : public StartupModeFixture,
                        public ::testing::WithParamInterface<StartupModeCase> {};

TEST_P(StartupModeTest, ModeIsAppliedToTheSystem) {
  const StartupModeCase& c = GetParam();
  if (c.serviceBefore) {
    ASSERT_TRUE(os::SystemService().Install("/usr/bin/qlm-host").ok());
  }
  // Set in every case, so a case that expects no entry proves that it was removed. In the same
  // way, the cases that expect no service begin with one installed.
  ASSERT_TRUE(os::AutostartEntry().Set("/usr/bin/qlm-host").ok());
  ApplyMode(c.autoStart, c.serviceRun);
  EXPECT_EQ(os::AutostartEntry().IsSet(), c.autostartEntryAfter);
  EXPECT_EQ(os::SystemService().IsRegistered(), c.serviceAfter);
  if (c.serviceAfter) {
    EXPECT_EQ(os::SystemService().StartsApplication(), c.startsAppAfter);
  }
  EXPECT_TRUE(messages.runtime().messages.empty());
}

// The entry and the service exclude each other. With the service chosen the entry goes, and the
// auto-start flag only decides whether the service starts the application: both flags on give no
// entry and a service that starts it.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartupModeTest,
    ::testing::Values(
        StartupModeCase{"AutoStartOnlyRemovesTheService", true, false, true, true, false, false},
        StartupModeCase{"AutoStartThroughTheService", true, true, false, false, true, true},
        StartupModeCase{"NeitherRemovesBoth", false, false, true, false, false, false},
        StartupModeCase{"ServiceWithoutStartingTheApp", false, true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Told whether or not the service was to start the client: a run-as-service
// choice that silently did nothing would look taken.
TEST_F(StartupModeFixture, FailedInstallationIsAlwaysShown) {
  // A service folder below a plain file cannot be made, even by root.
  qlm_test::WriteFileText(env.root() / "not-a-folder", "x");
  env.SetVariable("QLM_SERVICE_DIR", (env.root() / "not-a-folder" / "units").string() + "/");
  for (bool autoStart : {false, true}) {
    SCOPED_TRACE(autoStart);
    messages.runtime().messages.clear();
    ApplyMode(autoStart, true);
    ASSERT_EQ(messages.runtime().messages.size(), 1u);
    const ui::MessageRequest& shown = messages.runtime().messages[0];
    EXPECT_EQ(shown.text,
              QLMFunction::GetDefineString(std::string_view("Setting_Error_Install_Service")));
    EXPECT_NE(shown.text, L"Setting_Error_Install_Service") << "the text, not the key";
    EXPECT_EQ(shown.style & ui::kIconError, ui::kIconError);
    EXPECT_EQ(shown.style & ui::kTopmost, 0u);
    // The failed service does not bring the auto-start entry back, not even in the round where
    // auto-start is on.
    EXPECT_FALSE(os::AutostartEntry().IsSet()) << "finished with the entry removed";
  }
}

// query is the plain text that is enciphered into the command line; it is empty in the cases that
// have no @ to replace.
struct LaunchCase {
  const char* name;
  // "@" stands for the enciphered `query`.
  const wchar_t* commandLine;
  const char* query;
  bool applied;
};

class LaunchParameterTest : public EventTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchParameterTest, VisitCodeFromTheCommandLine) {
  commandLine = GetParam().commandLine;
  if (std::size_t at = commandLine.find(L'@'); at != std::wstring::npos) {
    commandLine.replace(at, 1, CStrConv::utf8_2_unicode(QLMFunction::NVEncrypt(GetParam().query)));
  }
  // The command line must be complete by now, because the login is what applies it.
  Login();
  // An accepted code changes two values together: the type becomes 1 and the code is stored in
  // upper case, ab12cd as AB12CD. In the other cases both keep their defaults.
  EXPECT_EQ(User(L"KSAllowVisitType"), GetParam().applied ? L"1" : L"0");
  EXPECT_EQ(User(L"KSVisitPassword"), GetParam().applied ? L"AB12CD" : L"");
}

// The parameter ends at the first space. That is why the text after the payload does no harm in
// the first case, while in PayloadCutAtTheSpace the third part is empty and the payload is lost.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LaunchParameterTest,
    ::testing::Values(
        LaunchCase{"LowerCaseCodeIsUpperCased", L"qlm-host -appStartup|0|@ --window",
                   "x=1&authcode=ab12cd", true},
        LaunchCase{"AtTheEnd", L"qlm-host -appStartup|0|@", "authcode=AB12cd", true},
        LaunchCase{"OtherMode", L"qlm-host -appStartup|1|@", "authcode=ab12cd", false},
        LaunchCase{"TooFewParts", L"qlm-host -appStartup|0", "", false},
        LaunchCase{"NameIsCaseSensitive", L"qlm-host -appstartup|0|@", "authcode=ab12cd", false},
        LaunchCase{"PayloadCutAtTheSpace", L"qlm-host -appStartup|0| @", "authcode=ab12cd", false},
        LaunchCase{"NotEnciphered", L"qlm-host -appStartup|0|authcode=ab12cd", "", false},
        LaunchCase{"NoAuthCode", L"qlm-host -appStartup|0|@", "x=1", false},
        LaunchCase{"NoParameter", L"qlm-host --window", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTest, MalformedLaunchParameterIsReported) {
  Login();
  commandLine = L"qlm-host -appStartup|0";
  // Called directly, because Login does not pass the result on: -1 stands for a parameter with too
  // few parts, 0 for a command line without the parameter.
  EXPECT_EQ(store().ApplyLaunchAuthCode(), -1);
  commandLine = L"qlm-host";
  EXPECT_EQ(store().ApplyLaunchAuthCode(), 0);
}

}  // namespace
}  // namespace settings_test
