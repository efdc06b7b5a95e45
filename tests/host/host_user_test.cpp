// qlm-host with a logged-in user: the user family through the module, the
// services the login uses, and the show-user support command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "host_process.h"
#include "nvcommon/qlm_function.h"
#include "support/process_memory.h"
#include "support/test_environment.h"

namespace host_test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Follows a user's settings through separate runs of the built host: one run stores a value, and a
// later one must read it, announce it, act on it or hide it. The runs share only the data
// directory of the fixture's environment, so each test starts without settings and has to store
// what it needs first. Output is checked line by line, because the host reports events and stored
// settings as lines that a value must not be able to imitate.
class HostUser : public ::testing::Test {
 protected:
  // A failed ASSERT here returns from this helper only, so the calling test goes on and its own
  // checks may fail as well.
  void Set(const std::string& key, const std::string& value) {
    ProcessResult result = RunHost({"--user", "501", "set", "user", key, value});
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  qlm_test::TestEnvironment env;
};

TEST_F(HostUser, AUserSettingSetInOneRunIsReadInTheNext) {
  Set("KSNickBuffer", "Alice");
  ProcessResult get = RunHost({"--user", "501", "get", "user", "KSNickBuffer"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "Alice\n");
  EXPECT_TRUE(std::filesystem::exists(env.dataDir() / "501" / "Setting.ncfg"));
}

TEST_F(HostUser, NicknameChangeIsAnnouncedAndPublishedForTheUser) {
  ProcessResult result =
      RunHost({"--events", "--verbose", "--user", "501", "set", "user", "KSNickBuffer", "Alice"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(Lines(result.out), Contains("event 702 KSNickBuffer=Alice"));
  // The command line gives the short id 501, while the request is published under the full one.
  EXPECT_THAT(
      result.err,
      HasSubstr("net_network: request type 12, 6376 bytes, owner 501@norvo.example/desktop"));
}

TEST_F(HostUser, ForcedTcpSwitchesTheTransportWhenSetAndAtTheNextLogin) {
  ProcessResult set = RunHost({"--events", "--user", "501", "set", "user", "KSForceTCPTrans", "1"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  auto lines = Lines(set.out);
  // The transport line is searched for from the event onwards, so one printed earlier, before the
  // setting changed, would not satisfy the test.
  auto changed = std::find(lines.begin(), lines.end(), "event 702 KSForceTCPTrans=1");
  ASSERT_NE(changed, lines.end()) << set.out;
  EXPECT_NE(std::find(changed, lines.end(), "net_network: transport 0"), lines.end()) << set.out;

  // This run sets nothing, so the transport line can only come from the value the first run
  // stored.
  ProcessResult login = RunHost({"--events", "--user", "501", "events"});
  ASSERT_EQ(login.exitCode, 0) << login.err;
  EXPECT_THAT(Lines(login.out), Contains("net_network: transport 0"));
}

TEST_F(HostUser, ListUserShowsTheSettingsAndExtendedKeys) {
  ProcessResult result = RunHost({"--user", "501", "list", "user"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto lines = Lines(result.out);
  EXPECT_EQ(lines.size(), 83u + 8u);
  // Calling rfind with position 0 tries a match at the start of the line only, so a result of 0
  // means the line begins with this key.
  EXPECT_EQ(lines.front().rfind("KSMainWndRC=", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back().rfind("KSExtRemoteRequestReadonly=", 0), 0u) << lines.back();
}

TEST_F(HostUser, ShowUserPrintsTheStoredSettingsSortedWithSecretsHidden) {
  Set("KSNickBuffer", "Alice");
  Set("KSUnlockPassword", "s3cret-word");
  // The short and the full form of the id must lead to the same stored settings.
  for (const char* uid : {"501", "501@norvo.example/desktop"}) {
    SCOPED_TRACE(uid);
    ProcessResult shown = RunHost({"show-user", uid});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    auto lines = Lines(shown.out);
    EXPECT_THAT(lines, Contains("KSNickBuffer=Alice"));
    EXPECT_THAT(lines, Contains("KSUnlockPassword=***"));
    // The masked line alone would not rule out a second, readable copy, so the whole output is
    // searched.
    EXPECT_THAT(shown.out, Not(HasSubstr("s3cret-word")));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  }
}

TEST_F(HostUser, AnUnlockPasswordFromStandardInputUnlocks) {
  ProcessResult set =
      RunHost({"--user", "501", "set", "user", "KSUnlockPassword", "-"}, "Secret1\n");
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(RunHost({"--user", "501", "unlock", "-"}, "Secret1\n").out, "0\n");
  // Only the case of the first letter differs, which is enough to be refused with -1.
  EXPECT_EQ(RunHost({"--user", "501", "unlock", "-"}, "secret1\n").out, "-1\n");
}

// Typed at a terminal, a password is asked for and never shown there; one
// typed before the question is not lost.
TEST_F(HostUser, APasswordTypedAtATerminalIsAskedForAndNotEchoed) {
  struct Case {
    std::vector<std::string> args;
    std::string prompt;
    std::string out;
  };
  // The order matters: the first case stores the password that the second case, and the early run
  // after the loop, unlock with.
  const Case cases[] = {
      {{"--user", "501", "set", "user", "KSUnlockPassword", "-"}, "KSUnlockPassword: ", ""},
      {{"--user", "501", "unlock", "-"}, "Password: ", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    ProcessResult result = RunHostAtTerminal(c.args, c.prompt, "Secret1\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(result.err, HasSubstr(c.prompt));
    // The captured terminal text includes any echo, so the password would appear here if echo were
    // still on when it was typed.
    EXPECT_THAT(result.err, Not(HasSubstr("Secret1")));
  }
  // An empty prompt makes the helper write the line before the host is started, so it waits in the
  // terminal's buffer and must survive the host's switch to its password prompt. Echo is not
  // checked, since the text arrives before the host can turn it off.
  ProcessResult early = RunHostAtTerminal({"--user", "501", "unlock", "-"}, "", "Secret1\n");
  EXPECT_EQ(early.exitCode, 0) << early.err;
  EXPECT_EQ(early.out, "0\n");
}
// A value holding a line end must not pass for a line of the host's own.
TEST_F(HostUser, AValueCannotForgeAnEventOrAStoredLine) {
  // The value carries two line ends. Printed raw it would give three lines, the second looking
  // like a lock event and the third like a stored password.
  ProcessResult set = RunHost({"--events", "--user", "501", "set", "user", "KSNickBuffer",
                               "Eve\nevent 703 0 1\nKSUnlockPassword=plain"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_THAT(Lines(set.out), Not(Contains("event 703 0 1")));
  // Each line end comes out as a backslash and an n, which keeps the whole value on its one event
  // line.
  EXPECT_THAT(Lines(set.out),
              Contains("event 702 KSNickBuffer=Eve\\nevent 703 0 1\\nKSUnlockPassword=plain"));

  ProcessResult shown = RunHost({"show-user", "501"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_THAT(Lines(shown.out), Not(Contains("KSUnlockPassword=plain")));
  ProcessResult get = RunHost({"--user", "501", "get", "user", "KSNickBuffer"});
  EXPECT_EQ(Lines(get.out).size(), 1u) << get.out;
}

TEST_F(HostUser, ShowUserRefusesAFileItCannotDecipher) {
  // Plain text stands where the enciphered settings belong. The command must name the file in its
  // error and print nothing on standard output.
  qlm_test::WriteFileText(env.dataDir() / "502" / "Setting.ncfg", "not an enciphered file");
  ProcessResult shown = RunHost({"show-user", "502"});
  EXPECT_EQ(shown.exitCode, 1);
  EXPECT_THAT(shown.err, HasSubstr("Setting.ncfg"));
  EXPECT_EQ(shown.out, "");
}

TEST_F(HostUser, ALaunchParameterAmongTheArgumentsReachesTheModule) {
  std::string payload = QLMFunction::NVEncrypt("authcode=abc123");
  ASSERT_FALSE(payload.empty());
  // The parameter begins with a dash itself, yet must be taken as the value of --launch and not as
  // another option. Its last part, after the second bar, is the encrypted text.
  ProcessResult launch =
      RunHost({"--events", "--launch", "-appStartup|0|" + payload, "--user", "501", "events"});
  ASSERT_EQ(launch.exitCode, 0) << launch.err;
  EXPECT_THAT(Lines(launch.out), Contains("event 702 KSAllowVisitType=1"));
  EXPECT_THAT(Lines(launch.out), Contains("event 702 KSVisitPassword=***"));
  EXPECT_THAT(launch.out, Not(HasSubstr("ABC123")));
}

// Which of `needles` the host's writable memory holds: every region that may
// be written, read through /proc/PID/mem (the test runs as root or as the
// host's parent).
std::vector<std::string> FoundInMemoryOf(pid_t pid, const std::vector<std::string>& needles) {
  std::ifstream mem("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
  std::vector<std::string> found;
  for (const qlm_test::MemoryMapping& mapping : qlm_test::WritableMappings(std::to_string(pid))) {
    std::string bytes(mapping.end - mapping.start, '\0');
    mem.clear();
    mem.seekg(static_cast<std::streamoff>(mapping.start));
    mem.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(mem.gcount()));
    for (const std::string& needle : needles) {
      const std::size_t at = bytes.find(needle);
      if (at != std::string::npos)
        found.push_back(::testing::PrintToString(bytes.substr(at, needle.size() + 16)));
    }
  }
  return found;
}

// `text` as the module's wide strings hold it (UTF-32, little-endian here).
std::string AsWide(const std::string& text) {
  std::string wide;
  for (char c : text) wide.append({c, '\0', '\0', '\0'});
  return wide;
}

// Every local user may read a process's arguments, and a dump of it shows
// its memory: once taken, the visit code is left in neither.
TEST_F(HostUser, TheLaunchParameterIsErasedOnceTaken) {
  ASSERT_EQ(
      RunHost({"--user", "501", "set", "user", "KSUnlockPassword", "-"}, "Secret1\n").exitCode, 0);
  const std::string query = "authcode=abc123";
  const std::string payload = QLMFunction::NVEncrypt(query);
  std::string arguments;
  std::vector<std::string> leftInMemory;
  // The host asks for the password after the login that took the code.
  ProcessResult run = RunHostAtTerminal(
      {"--launch", "-appStartup|0|" + payload, "--user", "501", "unlock", "-"},
      "Password: ", "Secret1\n", [&](pid_t pid) {
        arguments = qlm_test::ReadFileText("/proc/" + std::to_string(pid) + "/cmdline");
        leftInMemory =
            FoundInMemoryOf(pid, {payload.substr(0, 16), AsWide(payload.substr(0, 16)), query});
      });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_THAT(arguments, HasSubstr("-appStartup|0|"));
  EXPECT_THAT(arguments, Not(HasSubstr(payload.substr(0, 16))));
  EXPECT_THAT(arguments, HasSubstr(std::string("--user\0"
                                               "501\0unlock",
                                               17)))
      << "the other arguments stay";
  EXPECT_THAT(leftInMemory, IsEmpty());
  EXPECT_EQ(RunHost({"--user", "501", "get", "user", "KSAllowVisitType"}).out, "1\n");
}

}  // namespace
}  // namespace host_test
