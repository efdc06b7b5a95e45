// Kills a process that writes settings through the module, at random moments
// and at chosen system calls of its saves, then reads what it left on disk:
// every copy is readable, holds its settings either as before or as after the
// write that was under way, keeps every write that had returned, and at most
// one temporary file of a killed save waits beside it for the next save.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/str_conv.h"
#include "crash_workload.h"
#include "settings_copies.h"
#include "support/test_environment.h"

namespace reliability_test {
namespace {

using Values = std::map<std::wstring, std::wstring>;
using std::chrono::microseconds;

constexpr long kWritesPerRun = 24;
constexpr int kWantedKills = 200;

std::string Describe(const Values& values) {
  std::string text;
  for (const auto& [key, value] : values)
    text += CStrConv::unicode_2_utf8(key + L"=" + value) + "; ";
  return text;
}

// One copy on disk and what the test knows it held before the run.
struct TrackedCopy {
  const char* name;
  bool user;
  Values before;
  // The registry copy may still hold its own older settings until login has
  // written the loaded ones back.
  std::optional<Values> untilLogin;
  bool existed = false;
};

class CrashTest : public ::testing::Test {
 protected:
  CrashTest()
      : appFile(env.dataDir() / "Setting.xml"),
        userFile(env.dataDir() / "501" / "Setting.ncfg"),
        registryValue(RegistryKeyFolder(env.registryDir(), kUserRegistryPath) / "Setting.value") {
    app.before = AppDefaults(kCrashAppKeys);
    userCopy.before = UserDefaults(kCrashUserKeys);
    registryCopy.before = userCopy.before;
  }

  std::vector<std::string> WriterCommand(long count) const {
    return {QLM_CRASH_WRITER_PATH, std::to_string(nextWrite), std::to_string(count),
            std::to_string(kReportFd)};
  }

  // Runs the writer (behind `prefix`, e.g. a tracer) and checks the files.
  ChildOutcome RunAndCheck(std::vector<std::string> prefix, std::optional<microseconds> killAfter,
                           const std::string& how) {
    SCOPED_TRACE(how);
    std::vector<std::string> command = prefix;
    for (std::string& arg : WriterCommand(kWritesPerRun)) command.push_back(arg);
    ChildOutcome outcome = RunChild(command, killAfter);
    // A tracer reports its tracee's death by SIGKILL as exit status 128 + 9.
    if (!prefix.empty() && outcome.exitCode == 128 + SIGKILL) outcome.killed = true;
    if (!outcome.killed) {
      EXPECT_EQ(outcome.exitCode, 0) << "the writer failed on its own";
    } else {
      ++kills;
    }
    CheckCopies(outcome);
    return outcome;
  }

  // The index of the last write that had returned, or nextWrite - 1.
  long LastReturned(const ChildOutcome& outcome) const {
    long last = nextWrite - 1;
    for (const std::string& line : outcome.reports) {
      if (line != "ready") last = std::stol(line);
    }
    return last;
  }

  Values After(const TrackedCopy& copy, long last) const {
    Values values = copy.before;
    for (long index = nextWrite; index <= last; ++index) {
      CrashWrite write = CrashWriteAt(index);
      if (write.user == copy.user) values[write.key] = write.value;
    }
    return values;
  }

  void CheckCopy(TrackedCopy& copy, const SettingsCopy& read, long last, bool loggedIn) {
    SCOPED_TRACE(copy.name);
    ASSERT_NE(read.state, CopyState::kUnreadable) << "a kill left a copy that cannot be read";
    if (read.state == CopyState::kAbsent) {
      EXPECT_FALSE(copy.existed) << "a copy vanished";
      EXPECT_FALSE(saved[copy.user]) << "a save that had returned is not on disk";
      return;
    }
    copy.existed = true;
    const Values returned = After(copy, last);
    const Values underWay = After(copy, last + 1);
    const bool beforeLogin = !loggedIn && copy.untilLogin && read.values == *copy.untilLogin;
    EXPECT_TRUE(read.values == returned || read.values == underWay || beforeLogin)
        << "on disk: " << Describe(read.values)
        << "\nafter the last returned write: " << Describe(returned)
        << "\nafter the one under way: " << Describe(underWay);
  }

  void CheckCopies(const ChildOutcome& outcome) {
    const long last = LastReturned(outcome);
    for (long index = nextWrite; index <= last; ++index) saved[CrashWriteAt(index).user] = true;
    // Login saves both user copies before the writer reports that it is ready.
    const bool loggedIn =
        std::find(outcome.reports.begin(), outcome.reports.end(), "ready") != outcome.reports.end();
    if (loggedIn) saved[true] = true;
    const SettingsCopy appRead = ReadAppFile(appFile, kCrashAppKeys);
    const SettingsCopy userRead = ReadUserFile(userFile, kCrashUserKeys);
    const SettingsCopy registryRead =
        ReadRegistryCopy(env.registryDir(), kUserRegistryPath, kCrashUserKeys);
    CheckCopy(app, appRead, last, loggedIn);
    CheckCopy(userCopy, userRead, last, loggedIn);
    CheckCopy(registryCopy, registryRead, last, loggedIn);
    for (const auto& file : {appFile, userFile, registryValue}) {
      EXPECT_LE(LeftoverTemporaries(file), 1) << "temporary files pile up beside " << file;
    }

    // What the next run starts from: the application file, and the user file
    // or else the registry copy, which login then writes back to both.
    if (appRead.state == CopyState::kRead) app.before = appRead.values;
    const SettingsCopy& userSource = userRead.state == CopyState::kRead ? userRead : registryRead;
    if (userSource.state == CopyState::kRead) {
      userCopy.before = userSource.values;
      registryCopy.before = userSource.values;
    }
    registryCopy.untilLogin.reset();
    if (registryRead.state == CopyState::kRead && registryRead.values != registryCopy.before)
      registryCopy.untilLogin = registryRead.values;
    nextWrite += kWritesPerRun;
  }

  // How often `syscall` ran in a whole run, counted by strace; 0 when strace
  // cannot trace here.
  std::map<std::string, int> CountCalls(const std::vector<std::string>& syscalls) {
    const std::filesystem::path summary = env.root() / "strace-summary";
    std::string set;
    for (const std::string& name : syscalls) set += (set.empty() ? "" : ",") + name;
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-c",          "-o",
                                        summary.string(),  "-e", "trace=" + set};
    for (std::string& arg : WriterCommand(kWritesPerRun)) command.push_back(arg);
    ChildOutcome outcome = RunChild(command, std::nullopt);
    std::map<std::string, int> counts;
    if (outcome.exitCode != 0) return counts;
    CheckCopies(outcome);
    // Rows: "% time  seconds  usecs/call  calls  [errors]  syscall".
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
      std::istringstream row(line);
      std::vector<std::string> cells{std::istream_iterator<std::string>(row), {}};
      if ((cells.size() == 5 || cells.size() == 6) &&
          std::find(syscalls.begin(), syscalls.end(), cells.back()) != syscalls.end()) {
        counts[cells.back()] = std::stoi(cells[3]);
      }
    }
    return counts;
  }

  qlm_test::TestEnvironment env;
  const std::filesystem::path appFile;
  const std::filesystem::path userFile;
  const std::filesystem::path registryValue;
  TrackedCopy app{"Setting.xml", false, {}, {}};
  TrackedCopy userCopy{"Setting.ncfg", true, {}, {}};
  TrackedCopy registryCopy{"registry copy", true, {}, {}};
  std::map<bool, bool> saved;  // by family (true: user): a save of it has returned
  long nextWrite = 0;
  int kills = 0;
  std::mt19937 random{20261222};
};

TEST_F(CrashTest, EveryKilledSaveLeavesTheOldOrTheNewSettings) {
  // A clean run: its length spreads the random kills over a whole run.
  const ChildOutcome clean = RunAndCheck({}, std::nullopt, "clean run");
  ASSERT_FALSE(clean.killed);
  ASSERT_FALSE(HasFailure());

  // At the N-th call of each system call a save makes, spread over a run
  // (renameat: a save renames within its opened folder; rename: a file moved aside).
  const std::vector<std::string> syscalls = {"fsync", "rename", "renameat", "write", "openat"};
  const bool canTrace = std::filesystem::exists("/usr/bin/strace");
  std::map<std::string, int> counts;
  if (canTrace) counts = CountCalls(syscalls);
  for (const std::string& name : syscalls) {
    const int calls = counts[name];
    const int points = std::min(calls, 30);
    for (int point = 0; point < points; ++point) {
      const int when = 1 + static_cast<int>(static_cast<long>(point) * calls / points);
      const std::string inject = "inject=" + name + ":signal=KILL:when=" + std::to_string(when);
      RunAndCheck(
          {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name, "-e", inject},
          std::nullopt, inject);
      if (HasFailure()) return;
    }
  }
  if (counts.empty()) std::cerr << "strace cannot trace here: random kills only\n";
  const int killsAtCalls = kills;

  // At random moments of a run, start-up and login included. A run that
  // ends before its kill tells a shorter length (the clean run may have met
  // a busy machine): later moments are drawn within that.
  long span = std::max<long>(clean.duration.count(), 1000);
  for (int round = 0; kills < kWantedKills + 20 && round < 1000; ++round) {
    const microseconds delay(std::uniform_int_distribution<long>(0, span)(random));
    const ChildOutcome outcome =
        RunAndCheck({}, delay, "killed after " + std::to_string(delay.count()) + " us");
    if (HasFailure()) return;
    if (!outcome.killed) span = std::max<long>(std::min(span, outcome.duration.count()), 1000);
  }
  EXPECT_GE(kills, kWantedKills);
  std::cout << "kills: " << killsAtCalls << " at system calls, " << kills - killsAtCalls
            << " at random moments\n";

  // A run that ends normally finds the settings and cleans up what the
  // killed saves left.
  RunAndCheck({}, std::nullopt, "final clean run");
  for (const auto& file : {appFile, userFile, registryValue}) {
    EXPECT_EQ(LeftoverTemporaries(file), 0) << file;
  }
}

}  // namespace
}  // namespace reliability_test
