// The count of wrong lock passwords on a clock the test moves: free tries,
// the growing wait, its cap, a restart, a right password, damage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/file_system.h"
#include "settings/unlock_guesses.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

using namespace std::chrono_literals;
using qlm_module::UnlockSecret;

// Time stands still unless a test changes now, so each wait can be checked to the millisecond
// without sleeping.
class UnlockGuessesTest : public ::testing::Test {
 protected:
  UnlockGuesses Make() {
    // Both callbacks capture this and are asked again later, so an object already made sees each
    // change of now. The folder text ends in a slash.
    return UnlockGuesses(
        common::RealFileSystem(), [this] { return (env.dataDir() / "501").wstring() + L"/"; },
        [this] { return now; });
  }
  std::chrono::milliseconds Wait(UnlockGuesses& guesses) {
    return guesses.WaitBeforeTry(UnlockSecret::kUnlockPassword);
  }
  void Wrong(UnlockGuesses& guesses, int times = 1) {
    for (int i = 0; i < times; ++i) guesses.CountTry(UnlockSecret::kUnlockPassword, false);
  }

  qlm_test::TestEnvironment env;
  // Fixed and far from the epoch, so a test can also move the clock back.
  std::chrono::system_clock::time_point now{std::chrono::hours(500000)};
};

TEST_F(UnlockGuessesTest, FiveWrongTriesAreFreeThenEachWaitsTwiceAsLongUpTo30Seconds) {
  UnlockGuesses guesses = Make();
  // Four wrong tries cost nothing; the fifth, the first in the loop, brings the first wait. From
  // there the wait is 2^(n-5) seconds: 1 for the fifth, 16 for the ninth, and 32 cut to 30 for the
  // tenth.
  Wrong(guesses, 4);
  EXPECT_EQ(Wait(guesses), 0ms);
  const std::chrono::milliseconds expected[] = {1s, 2s, 4s, 8s, 16s, 30s, 30s};
  for (std::chrono::milliseconds delay : expected) {
    Wrong(guesses);
    EXPECT_EQ(Wait(guesses), delay);
    // One millisecond before the end the wait must still be 1 ms, and at the end 0.
    now += delay - 1ms;
    EXPECT_EQ(Wait(guesses), 1ms);
    now += 1ms;
    EXPECT_EQ(Wait(guesses), 0ms);
  }
}

TEST_F(UnlockGuessesTest, TheCountOutlivesARestartAndARightPasswordClearsIt) {
  {
    // The first object is gone at the end of this block, so the 2 seconds after six tries can only
    // come from the file.
    UnlockGuesses guesses = Make();
    Wrong(guesses, 6);
  }
  UnlockGuesses restarted = Make();
  EXPECT_EQ(Wait(restarted), 2s);
  EXPECT_EQ(restarted.WaitBeforeTry(UnlockSecret::kSettingsPassword), 0ms) << "counted apart";
  EXPECT_TRUE(std::filesystem::exists(env.dataDir() / "501" / "UnlockGuesses"));
  EXPECT_EQ(std::filesystem::status(env.dataDir() / "501" / "UnlockGuesses").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  now += 2s;
  restarted.CountTry(UnlockSecret::kUnlockPassword, true);
  // Counting starts from zero again: five tries give 1 second, where a count of eleven would give
  // 30.
  Wrong(restarted, 5);
  EXPECT_EQ(Wait(restarted), 1s) << "five more wrong ones before a wait again";
}

TEST_F(UnlockGuessesTest, AClockSetBackWaitsTheWholeDelayAndADamagedFileStillWaits) {
  UnlockGuesses guesses = Make();
  Wrong(guesses, 5);
  // With the last try now a day ahead, the wait is the full 1 second and not a day longer.
  now -= std::chrono::hours(24);
  EXPECT_EQ(Wait(guesses), 1s);

  // The same object notices the damage, so the file is read at each question. Damage counts as
  // five wrong tries for both secrets, even the one never tried.
  qlm_test::WriteFileText(env.dataDir() / "501" / "UnlockGuesses", "unlock zero\n");
  EXPECT_EQ(Wait(guesses), 1s);
  EXPECT_EQ(guesses.WaitBeforeTry(UnlockSecret::kSettingsPassword), 1s);
}

// Only two whole records, blanks of any kind around them, are read; any
// other text counts as five wrong tries.
TEST_F(UnlockGuessesTest, OnlyTwoWholeRecordsAreRead) {
  struct Case {
    const char* text;
    bool read;
  };
  // The order of the records and signs on a zero do not matter. A missing, repeated or additional
  // record, a double sign, a count too large for 32 bits or a letter after a number spoils the
  // whole file.
  const Case cases[] = {
      {"unlock 0 0\nsettings 0 0\n", true},
      {"  settings +0 -0\r\n\tunlock 0 0", true},
      {"unlock 0 0 settings 0 0 \n\n", true},
      {"unlock 0 0\n", false},
      {"unlock 0 0\nsettings 0 0\nunlock 0 0\n", false},
      {"unlock 0 0\nsettings 0 0\nextra", false},
      {"unlock 0 0\nsettings 0 0\nextra 1", false},
      {"unlock +-1 0\nsettings 0 0\n", false},
      {"unlock 99999999999 0\nsettings 0 0\n", false},
      {"unlock 0 0x\nsettings 0 0\n", false},
      {"", false},
  };
  UnlockGuesses guesses = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qlm_test::WriteFileText(env.dataDir() / "501" / "UnlockGuesses", c.text);
    EXPECT_EQ(Wait(guesses), c.read ? 0ms : 1s);
  }
}

TEST_F(UnlockGuessesTest, TheFileReadsBackWhatWasWritten) {
  UnlockGuesses guesses = Make();
  Wrong(guesses, 7);
  // A record holds the name, the count and the time of the last try in milliseconds since the
  // epoch, here 1,800,000,000,000. The secret not tried keeps zeros.
  EXPECT_EQ(qlm_test::ReadFileText(env.dataDir() / "501" / "UnlockGuesses"),
            "unlock 7 " + std::to_string(now.time_since_epoch() / 1ms) + "\nsettings 0 0\n");
}

}  // namespace
}  // namespace settings_test
