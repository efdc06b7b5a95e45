// qlm-host as a user runs it: the built binary with the built module, on
// folders of a TestEnvironment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include "common/str_conv.h"
#include "host_process.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "support/test_environment.h"

namespace host_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// gtest builds a new fixture object for each test, so every test starts with folders of its own,
// while the RunHost calls inside one test share them and see what earlier runs saved.
class HostCommandLine : public ::testing::Test {
 protected:
  qlm_test::TestEnvironment env;
};

// The position of `line` among the lines of `text`, or -1.
long LineIndex(const std::string& text, const std::string& line) {
  // Compares whole lines, so "event 701 KSAutoHideRun=1" does not match a line that merely starts
  // with it.
  auto lines = Lines(text);
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : it - lines.begin();
}

TEST_F(HostCommandLine, ASettingSetInOneRunIsReadInTheNext) {
  // The two runs are separate processes, so the value can reach the second only through the data
  // folder.
  ProcessResult set = RunHost({"set", "app", "KSAutoHideRun", "1"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // A successful set prints nothing; only get writes to standard output.
  EXPECT_EQ(set.out, "");
  ProcessResult get = RunHost({"get", "app", "KSAutoHideRun"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "1\n");
  EXPECT_THAT(qlm_test::ReadFileText(env.dataDir() / "Setting.xml"), HasSubstr("KSAutoHideRun"));
}

// A change that did not reach the disk is no success: exit 1 and the cause.
TEST_F(HostCommandLine, ASetWhoseSaveFailedExitsOneWithTheCause) {
  // A folder standing where the file belongs makes the save fail for root too, which removing
  // write permission would not.
  std::filesystem::create_directories(env.dataDir() / "Setting.xml");
  ProcessResult app = RunHost({"set", "app", "KSAutoHideRun", "1"});
  EXPECT_EQ(app.exitCode, 1);
  EXPECT_THAT(app.err, HasSubstr("cannot save KSAutoHideRun"));
  EXPECT_THAT(app.err, HasSubstr("is a folder"));

  // The same obstacle for the settings file of a user, which lies in a folder named after the UID.
  std::filesystem::create_directories(env.dataDir() / "501" / "Setting.ncfg");
  ProcessResult user = RunHost({"--user", "501", "set", "user", "KSNickBuffer", "Alice"});
  EXPECT_EQ(user.exitCode, 1);
  EXPECT_THAT(user.err, HasSubstr("cannot save KSNickBuffer"));
  EXPECT_THAT(user.err, HasSubstr("Setting.ncfg is left alone"));
  // The failed save must not have removed or replaced what stood in its way.
  EXPECT_TRUE(std::filesystem::is_directory(env.dataDir() / "501" / "Setting.ncfg"));
}

TEST_F(HostCommandLine, EventsFollowTheCommandsOutputInTheOrderSent) {
  ProcessResult first = RunHost({"--events", "set", "app", "KSAutoHideRun", "1"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_GE(LineIndex(first.out, "event 701 KSAutoHideRun=1"), 0) << first.out;

  // An unchanged value sends nothing.
  ProcessResult again = RunHost({"--events", "set", "app", "KSAutoHideRun", "1"});
  EXPECT_THAT(again.out, Not(HasSubstr("event 701")));

  ProcessResult get = RunHost({"--events", "get", "app", "KSAutoHideRun"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  // The value comes before any event line, so a script can read the first line with or without
  // --events.
  EXPECT_EQ(Lines(get.out).front(), "1");
}

TEST_F(HostCommandLine, StartUpModeChangeSends701Then710) {
  ProcessResult result = RunHost({"--events", "set", "app", "KSAppStartUpMode", "10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  long changed = LineIndex(result.out, "event 701 KSAppStartUpMode=10");
  long mode = LineIndex(result.out, "event 710 KSAppStartUpMode=10");
  // Must be an ASSERT: were the 701 line missing, `changed` would be -1 and the next check would
  // accept a 710 line at index 0.
  ASSERT_GE(changed, 0) << result.out;
  // Exactly one line later, so no other event may come between the two.
  EXPECT_EQ(mode, changed + 1) << result.out;
}

// The start-up mode's handler follows KSAutoStart as stored, so both go in
// one run, in this order.
TEST_F(HostCommandLine, AutoStartThenStartUpModeInOneRunWritesTheAutoStartEntry) {
  ProcessResult result =
      RunHost({"--events", "set", "app", "KSAutoStart", "1", "KSAppStartUpMode", "10"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  long autoStart = LineIndex(result.out, "event 701 KSAutoStart=1");
  long mode = LineIndex(result.out, "event 710 KSAppStartUpMode=10");
  ASSERT_GE(autoStart, 0) << result.out;
  // Only "later" is asked here, not "next": the second assignment sends its own 701 event before
  // its 710, so at least one line lies between.
  EXPECT_GT(mode, autoStart) << result.out;
  // The desktop entry is the visible effect of the start-up mode's handler. With the two pairs
  // swapped, the handler would run before KSAutoStart is stored as 1.
  EXPECT_TRUE(std::filesystem::exists(env.autostartDir() / "norvo.desktop"));

  // Read in a new process, to show that the handler left the stored value alone.
  ProcessResult get = RunHost({"get", "app", "KSAutoStart"});
  EXPECT_EQ(get.out, "1\n");
}

TEST_F(HostCommandLine, AProxyPasswordFromStandardInputIsStoredEnciphered) {
  ProcessResult set =
      RunHost({"set", "app", "KSProxyUsername", "bob", "KSProxyPasswd", "-"}, "hunter2\n");
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const std::string xml = qlm_test::ReadFileText(env.dataDir() / "Setting.xml");
  // The user name next to it is stored as plain text, which also shows that the file holds this
  // run's values before the password is looked for.
  EXPECT_THAT(xml, HasSubstr(">bob<"));
  EXPECT_THAT(xml, Not(HasSubstr("hunter2")));
  std::smatch stored;
  // Captures the text of the entry up to the next tag. The + asks for at least one character, so
  // an empty entry fails the search instead of passing as enciphered.
  const std::regex entry(R"re(<Entry name="KSProxyPasswd">([^<]+)<)re");
  // The match keeps iterators into `xml`, so that string must stay alive and unchanged while
  // `stored` is used.
  ASSERT_TRUE(std::regex_search(xml, stored, entry)) << xml;
  std::wstring deciphered;
  // The file is UTF-8 while Decrypt works on wide strings, hence the conversion first.
  ASSERT_TRUE(QLMFunction::Decrypt(CStrConv::utf8_2_unicode(stored[1].str()),
                                   nvcommon::ProxyPasswordKey(), deciphered));
  EXPECT_EQ(deciphered, L"hunter2");
  // get shows a mask for a stored password, neither the plain text nor the enciphered one.
  EXPECT_EQ(RunHost({"get", "app", "KSProxyPasswd"}).out, "***\n");
}

TEST_F(HostCommandLine, ARefusedValueChangesNothing) {
  // The first pair is valid and the second is not. The whole command is refused, so the values
  // have to be checked before any of them is stored.
  ProcessResult set = RunHost({"set", "app", "KSAutoHideRun", "1", "KSProxyHost", "a\x1b"});
  EXPECT_EQ(set.exitCode, 2);
  // Not even an empty settings file may appear, since nothing was saved in this environment
  // before.
  EXPECT_FALSE(std::filesystem::exists(env.dataDir() / "Setting.xml"));
}

TEST_F(HostCommandLine, ListAppShowsEveryApplicationKey) {
  ProcessResult result = RunHost({"list", "app"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto lines = Lines(result.out);
  // One line per application key and nothing else, so adding or removing a key means changing this
  // number.
  EXPECT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.front().rfind("KSAutoStart=", 0), 0u) << lines.front();
  // LineIndex compares the whole line, so an unset password has to be listed as empty and not as
  // the mask "***", which would suggest that one is stored.
  EXPECT_GE(LineIndex(result.out, "KSProxyPasswd="), 0);
}

TEST_F(HostCommandLine, TheLogLevelTheModuleChoosesIsReported) {
  // Stored in a run of its own, so the run below finds the level in the settings file while it
  // starts.
  ASSERT_EQ(RunHost({"set", "app", "KSAppLogLevel", "5"}).exitCode, 0);
  ProcessResult result = RunHost({"--events", "events"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Compared in full: both lines in this order, and nothing else on standard output, because with
  // no setting changed no event line is due.
  EXPECT_EQ(result.out,
            "log_interface: level 200\nlog_interface: log level 5 from KSAppLogLevel\n");
}

// A command line that must fail. `name` becomes the gtest name unchanged, so it has to be unique
// and made of letters and digits; the table in the parser's tests derives its names from the
// arguments instead.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  std::string mentions;
};

// TEST_P needs a fixture derived from TestWithParam, so HostCommandLine cannot serve here. The
// environment is the same and is also new for each row.
class HostUsageErrors : public ::testing::TestWithParam<UsageCase> {
 protected:
  qlm_test::TestEnvironment env;
};

TEST_P(HostUsageErrors, GiveOneLineOnStderrAndTheExitCode) {
  const UsageCase& c = GetParam();
  ProcessResult result = RunHost(c.args);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_THAT(result.err, HasSubstr(c.mentions));
  // The host must print its one line and nothing more: no usage text and no second message from a
  // later step.
  EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  // Errors stay off standard output, so a script that captures a value never reads an error as
  // one.
  EXPECT_EQ(result.out, "");
}

// Exit 2 marks a command line the host refuses; exit 1 marks a well-formed one that could not be
// carried out, as with a user without settings or a missing module file. DashWithoutInput passes
// no input to RunHost, so its "-" finds no line to read. The user id rows keep "..", which would
// leave the data folder, and a slash out of the path built from the UID.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostUsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, 2, "no command"},
        UsageCase{"UnknownCommand", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        UsageCase{"MissingValue", {"set", "app", "KSAutoHideRun"}, 2, "missing VALUE"},
        UsageCase{"UnknownKey", {"get", "app", "KSNoSuchKey"}, 2, "list app"},
        UsageCase{"UnknownKeyOnSet", {"set", "app", "KSNoSuchKey", "1"}, 2, "unknown app key"},
        UsageCase{"UnknownSecondKeyOnSet",
                  {"set", "app", "KSAutoHideRun", "1", "KSNoSuchKey", "1"},
                  2,
                  "'KSNoSuchKey'"},
        UsageCase{"MissingSecondValue",
                  {"set", "app", "KSAutoHideRun", "1", "KSAutoStart"},
                  2,
                  "missing VALUE for 'KSAutoStart'"},
        UsageCase{
            "ControlCharacterInValue", {"set", "app", "KSProxyHost", "proxy\x01"}, 2, "U+0001"},
        UsageCase{"NotANumber",
                  {"set", "app", "KSProxyPort", "abc"},
                  2,
                  "KSProxyPort takes a whole number"},
        UsageCase{"DashWithoutInput", {"set", "app", "KSProxyHost", "-"}, 2, "standard input"},
        UsageCase{"UserCommandWithoutUser", {"get", "user", "KSNickBuffer"}, 2, "--user"},
        UsageCase{"UserSetWithoutUser", {"set", "user", "KSNickBuffer", "Alice"}, 2, "--user"},
        UsageCase{"UserIdLeavingTheDataFolder", {"--user", "..", "events"}, 2, "user id"},
        UsageCase{"UserIdWithSlash", {"--user", "a/b", "events"}, 2, "user id"},
        UsageCase{"ShowUserOutsideTheDataFolder", {"show-user", ".."}, 2, "user id"},
        UsageCase{"ShowUserWithoutSettings", {"show-user", "777"}, 1, "777"},
        UsageCase{"ModuleMissing",
                  {"--module", "/nonexistent/libqlmsetting.so", "events"},
                  1,
                  "/nonexistent/libqlmsetting.so"}),
    [](const auto& info) { return info.param.name; });

TEST_F(HostCommandLine, AnUnusableDataFolderFailsBeforeTheModuleStarts) {
  qlm_test::WriteFileText(env.root() / "plain-file", "x");
  // The parent of this folder is a regular file, so the folder cannot be created, whoever runs the
  // test.
  env.SetVariable("QLM_DATA_DIR", (env.root() / "plain-file" / "data").string() + "/");
  ProcessResult result = RunHost({"set", "app", "KSAutoHideRun", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("data folder"));
  // A single line means the run ended at the folder check, without further messages from a module
  // working on a folder it cannot use.
  EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
}

// Without a display the window commands end with one line of their own and
// exit 1, not with Qt's abort.
TEST_F(HostCommandLine, WindowCommandsWithoutADisplaySaySoAndFail) {
  // The arguments and the DISPLAY for one run; nullopt removes the variable. The set but
  // unreachable display needs rows of its own, because looking only at whether the variable exists
  // would let it through.
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> display;  // set but unreachable
  };
  const std::string png = (env.root() / "shot.png").string();
  const Case cases[] = {
      {{"window"}, std::nullopt},
      {{"--user", "501", "settings"}, std::nullopt},
      {{"screenshot", "main-unlocked", png}, std::nullopt},
      {{"window"}, ":65001"},
      {{"--user", "501", "settings"}, ":65001"},
  };
  // Both variables would offer Qt another way to start: QT_QPA_PLATFORM can select a platform that
  // needs no display, and WAYLAND_DISPLAY can point to a running compositor. Either could let a
  // window open on a developer's machine.
  env.SetVariable("QT_QPA_PLATFORM", std::nullopt);
  env.SetVariable("WAYLAND_DISPLAY", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.display.value_or("unset"));
    env.SetVariable("DISPLAY", c.display);
    ProcessResult result = RunHost(c.args);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr("display"));
    EXPECT_THAT(result.err, HasSubstr("xvfb-run"));
    // This word comes from Qt's own message about a platform plugin that cannot be started, so its
    // absence shows that the host stopped before Qt gave up.
    EXPECT_THAT(result.err, Not(HasSubstr("Reinstalling")));
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  }
  // The screenshot row failed, so it must not leave an image file behind.
  EXPECT_FALSE(std::filesystem::exists(png));
}

// A page the sheet does not have is not shown as another page: exit 2, the
// pages there are named; --events still prints the login's events.
TEST_F(HostCommandLine, SettingsAtAPagePastTheLastSaysSoWithoutOpening) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Each row asks for the first page past the end. The sheet after a normal login has six pages, 0
  // to 5, so 6 is refused; with --state offline it has page 0 alone, so 1 already is. The number
  // of pages depends on the login state, so the host can judge the option only after the login.
  const Case cases[] = {
      {{"--user", "501", "--events", "settings", "--page", "6"},
       "there is no page 6: this sheet has pages 0 to 5"},
      {{"--user", "501", "--state", "offline", "--events", "settings", "--page", "1"},
       "there is no page 1: this sheet has page 0 only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ProcessResult result = RunHost(c.args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.says));
    // The event shows that the login took place before the page was refused. Its value is masked
    // in the event output too.
    EXPECT_THAT(result.out, HasSubstr("event 702 KSVisitRandomPassword=***\n"));
  }
}

TEST_F(HostCommandLine, HelpExplainsEveryCommandOptionAndVariable) {
  ProcessResult result = RunHost({"--help"});
  ASSERT_EQ(result.exitCode, 0);
  // Only the words listed here are looked for, so a new command, option or variable is covered
  // once it is added to this list.
  for (const char* word : {"get app",
                           "set app",
                           "list app",
                           "get user",
                           "set user",
                           "list user",
                           "show-user",
                           "events",
                           "--events",
                           "--user",
                           "--launch",
                           "--module",
                           "--verbose",
                           "--version",
                           "KSAppLanguage",
                           "LANG",
                           "QLM_APP_DIR",
                           "QLM_DATA_DIR",
                           "QLM_REGISTRY_DIR",
                           "QLM_ADMIN",
                           "QLM_AUTOSTART_DIR",
                           "QLM_SERVICE_DIR",
                           "QLM_LOG_FILE",
                           "qlm-host set app KSAutoHideRun 1",
                           "qlm-host get app KSAutoHideRun"}) {
    EXPECT_THAT(result.out, HasSubstr(word));
  }
  ProcessResult version = RunHost({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The number after the name is left out, so a new version does not break the test.
  EXPECT_THAT(version.out, HasSubstr("qlm-host "));
}

}  // namespace
}  // namespace host_test
