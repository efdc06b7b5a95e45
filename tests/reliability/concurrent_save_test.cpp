// Two real processes write settings of both families into one folder while a
// reader watches the files and other processes log the user in (which
// saves): no accepted write may be lost, no value may go backwards, and no
// save may fail.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "concurrent_workload.h"
#include "settings_copies.h"
#include "support/test_environment.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::wstring, long>;

constexpr long kWritesPerWriter = 200;
const std::vector<std::string> kWriters = {"A", "B"};

// A written value (the index of its write); nothing for an absent one.
std::optional<long> Number(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  const std::string digits = CStrConv::unicode_2_utf8(text);
  long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    ADD_FAILURE() << "a value no writer wrote: " << digits;
    return std::nullopt;
  }
  return number;
}

// The values of the workload's keys as the files hold them now; a key that
// is not there is left out.
Values OnDisk(const qlm_test::TestEnvironment& env) {
  Values values;
  CMarkup app;
  if (app.Load(CStrConv::utf8_2_unicode((env.dataDir() / "Setting.xml").string()))) {
    for (const std::string& writer : kWriters) {
      for (long index = 0; index < kWritesPerWriter; index += 2) {
        const std::wstring key = ConcurrentWriteAt(writer, index).key;
        std::wstring value;
        if (CommonFunc::FindEntry(app, L"Application", key, value)) {
          if (std::optional<long> number = Number(value)) values[key] = *number;
        }
      }
    }
  }
  std::vector<const wchar_t*> userKeys;
  for (const std::string& writer : kWriters) {
    for (const std::wstring& key : ConcurrentUserKeys(writer)) userKeys.push_back(key.c_str());
  }
  const SettingsCopy user = ReadUserFile(env.dataDir() / "501" / "Setting.ncfg", userKeys);
  for (const auto& [key, value] : user.values) {
    if (std::optional<long> number = Number(value)) values[key] = *number;
  }
  return values;
}

// The last value each writer gives each of its keys.
Values LastWritten() {
  Values last;
  for (const std::string& writer : kWriters) {
    for (long index = 0; index < kWritesPerWriter; ++index)
      last[ConcurrentWriteAt(writer, index).key] = index;
  }
  return last;
}

std::string Failure(const ChildOutcome& outcome) {
  return "exit " + std::to_string(outcome.exitCode) + (outcome.killed ? " (killed)" : "");
}

TEST(ConcurrentSaveTest, TwoWritersAndLoginsInOneFolderLoseNothingAndNeverGoBackwards) {
  qlm_test::TestEnvironment env;
  std::vector<std::future<ChildOutcome>> writers;
  for (const std::string& name : kWriters) {
    writers.push_back(std::async(std::launch::async, [name] {
      return RunChild({QLM_CONCURRENT_WRITER_PATH, name, std::to_string(kWritesPerWriter)},
                      std::nullopt, std::chrono::seconds(240));
    }));
  }
  auto running = [&writers] {
    for (auto& writer : writers) {
      if (writer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) return true;
    }
    return false;
  };

  Values seen;
  int reads = 0;
  int logins = 0;
  while (running()) {
    for (const auto& [key, value] : OnDisk(env)) {
      auto known = seen.find(key);
      if (known != seen.end()) {
        ASSERT_GE(value, known->second) << CStrConv::unicode_2_utf8(key) << " went backwards";
      }
      seen[key] = value;
    }
    for (const auto& [key, value] : seen) {
      ASSERT_TRUE(OnDisk(env).contains(key)) << CStrConv::unicode_2_utf8(key) << " went missing";
      break;  // one key per round keeps the rounds short
    }
    ++reads;
    // A login in between reads the files and saves them back.
    if (reads % 4 == 0) {
      const ChildOutcome login =
          RunChild({QLM_CONCURRENT_WRITER_PATH, "login"}, std::nullopt, std::chrono::seconds(60));
      ASSERT_EQ(login.exitCode, 0) << Failure(login);
      ++logins;
    }
  }
  for (auto& writer : writers) {
    const ChildOutcome outcome = writer.get();
    EXPECT_EQ(outcome.exitCode, 0) << "a save failed: " << Failure(outcome);
  }
  EXPECT_EQ(OnDisk(env), LastWritten());
  EXPECT_GT(logins, 0) << "the writers ended before any login ran";
  EXPECT_EQ(LeftoverTemporaries(env.dataDir() / "Setting.xml"), 0);
  EXPECT_EQ(LeftoverTemporaries(env.dataDir() / "501" / "Setting.ncfg"), 0);
}

}  // namespace
}  // namespace reliability_test
