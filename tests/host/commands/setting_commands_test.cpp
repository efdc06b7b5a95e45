// get, set and list against a settings service with the store's buffer rule,
// so buffer handling and messages are checked without the module.
#include "commands/setting_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/exit_codes.h"
#include "nvcommon/fake_setting_store.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace host {
namespace {

class SettingCommands : public ::testing::Test {
 protected:
  // Builds the options for a single key. For set, the key and value become one assignment; for the
  // other commands the value is ignored, so a loop may pass one regardless.
  int Run(Command command, Family family, std::string key = {}, std::string value = {}) {
    HostOptions options;
    options.command = command;
    options.family = family;
    if (command == Command::kSet) {
      options.assignments.push_back(Assignment{std::move(key), std::move(value)});
    } else {
      options.key = std::move(key);
    }
    return Run(options);
  }
  // Takes the options by value because it sets the user itself. Both streams are emptied first, so
  // a check after several runs sees only the output of the last one.
  int Run(HostOptions options) {
    options.user = "501";
    out.str({});
    err.str({});
    return RunSettingCommand(options, settings, out, err);
  }
  qlm_test::FakeSettingStore settings;
  std::ostringstream out;
  std::ostringstream err;
};

// The fake records the size offered in each read. More than one read proves that the first buffer
// was too small and the command tried again. The last size must be above 5000, since 5000
// characters and the closing zero need 5001.
TEST_F(SettingCommands, GetGrowsTheBufferUntilALongValueFits) {
  std::wstring longValue(5000, L'v');
  settings.app[L"KSProxyHost"] = longValue;
  EXPECT_EQ(Run(Command::kGet, Family::kApplication, "KSProxyHost"), kExitOk);
  EXPECT_EQ(out.str(), std::string(5000, 'v') + "\n");
  ASSERT_GT(settings.reads.size(), 1u);
  EXPECT_GT(settings.reads.back().size, 5000);
}

// Nothing is put into the fake first, so the "0" cannot come from a stored value.
TEST_F(SettingCommands, GetAnswersTheCatalogueDefaultForAnUnstoredKey) {
  EXPECT_EQ(Run(Command::kGet, Family::kApplication, "KSAppLogLevel"), kExitOk);
  EXPECT_EQ(out.str(), "0\n");
}

// The name with "ë" also checks the conversion from the narrow command-line text to the wide text
// of the store.
TEST_F(SettingCommands, SetStoresThroughTheFamilyOfTheCommand) {
  EXPECT_EQ(Run(Command::kSet, Family::kApplication, "KSAutoHideRun", "1"), kExitOk);
  EXPECT_EQ(Run(Command::kSet, Family::kUser, "KSNickBuffer", "Zoë"), kExitOk);
  EXPECT_EQ(settings.app[L"KSAutoHideRun"], L"1");
  EXPECT_EQ(settings.user[L"KSNickBuffer"], L"Zoë");
}

// KSAutoStart appears twice on purpose. Three recorded writes prove that repeated keys are not
// merged, and the final "0" proves that the later pair wins.
TEST_F(SettingCommands, SetAppliesSeveralPairsInTheOrderGiven) {
  HostOptions options;
  options.command = Command::kSet;
  options.family = Family::kApplication;
  options.assignments = {{"KSAutoStart", "1"}, {"KSAppStartUpMode", "10"}, {"KSAutoStart", "0"}};
  EXPECT_EQ(Run(options), kExitOk);
  ASSERT_EQ(settings.writes.size(), 3u);
  EXPECT_EQ(settings.writes[0].key, L"KSAutoStart");
  EXPECT_EQ(settings.writes[1].key, L"KSAppStartUpMode");
  EXPECT_EQ(settings.app[L"KSAutoStart"], L"0");
}

// Standard output must stay empty in the three cases, so a script that reads it cannot mistake the
// message for a value. For list this also means that no partial listing is printed before the
// failure.
TEST_F(SettingCommands, UserCommandsFailClearlyWhenNoUserIsLoaded) {
  settings.userLoaded = false;
  struct Case {
    Command command;
    std::string key;
  };
  for (const Case& c : {Case{Command::kGet, "KSNickBuffer"}, Case{Command::kSet, "KSNickBuffer"},
                        Case{Command::kList, ""}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Run(c.command, Family::kUser, c.key, "x"), kExitFailure);
    EXPECT_NE(err.str().find("not loaded"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// A secret with a value is shown as "***", while one without a value is shown as empty, so the
// listing still tells whether it is set. KSKeyBegin, KSKeyEnd and KSExtKeyEnd are markers and not
// settings, so they must not appear.
TEST_F(SettingCommands, ListShowsEveryKnownKeyOnceAndHidesSetSecrets) {
  settings.user[L"KSUnlockPassword"] = L"s3cret";
  settings.user[L"KSNickBuffer"] = L"Alice";
  EXPECT_EQ(Run(Command::kList, Family::kUser), kExitOk);
  std::string text = out.str();
  EXPECT_NE(text.find("KSNickBuffer=Alice\n"), std::string::npos);
  EXPECT_NE(text.find("KSUnlockPassword=***\n"), std::string::npos);
  EXPECT_NE(text.find("KSVisitPassword=\n"), std::string::npos);
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_NE(text.find("KSExtRemoteRequestReadonly="), std::string::npos);
  for (const char* marker : {"KSKeyBegin", "KSKeyEnd", "KSExtKeyEnd"}) {
    EXPECT_EQ(text.find(marker), std::string::npos) << marker;
  }
  // The listing has one line per key, so comparing the number of line breaks with KnownKeys()
  // catches a key that is left out or printed twice.
  std::size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  EXPECT_EQ(lines, KnownKeys(Family::kUser).size());
}

// Compares the deciphered text and not the stored one, so the test does not depend on the exact
// enciphered form. Writing and reading have to agree on ProxyPasswordKey().
TEST_F(SettingCommands, SetStoresTheProxyPasswordEnciphered) {
  EXPECT_EQ(Run(Command::kSet, Family::kApplication, "KSProxyPasswd", "hunter2"), kExitOk);
  std::wstring deciphered;
  ASSERT_TRUE(QLMFunction::Decrypt(settings.app[L"KSProxyPasswd"], nvcommon::ProxyPasswordKey(),
                                   deciphered));
  EXPECT_EQ(deciphered, L"hunter2");
}

// The seven characters of the value become three stars, so the output does not reveal the length.
TEST_F(SettingCommands, GetOfASecretShowsStars) {
  settings.app[L"KSProxyPasswd"] = L"hunter2";
  EXPECT_EQ(Run(Command::kGet, Family::kApplication, "KSProxyPasswd"), kExitOk);
  EXPECT_EQ(out.str(), "***\n");
}

// CheckCommandKey needs no settings service: it works on the options alone and returns an empty
// string for a key it accepts. Keys are matched with regard to case, and a key of the other family
// counts as unknown. The message names the list command of the family that was asked for.
TEST(CommandKeys, UnknownKeysAndMarkersAreUsageErrorsThatSayHowToList) {
  struct Case {
    Family family;
    std::string key;
    std::string mentions;  // empty: accepted
  };
  const Case cases[] = {
      {Family::kApplication, "KSAutoHideRun", ""},
      {Family::kUser, "KSNickBuffer", ""},
      {Family::kUser, "KSExtQHRule", ""},
      {Family::kApplication, "KSNickBuffer", "list app"},  // a user key
      {Family::kUser, "KSAutoHideRun", "list user"},       // an application key
      {Family::kApplication, "ksautohiderun", "list app"},
      {Family::kUser, "KSKeyEnd", "list user"},
      {Family::kApplication, "", "list app"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    HostOptions options;
    options.command = Command::kGet;
    options.family = c.family;
    options.key = c.key;
    std::string problem = CheckCommandKey(options);
    // set checks every key before it changes anything.
    options.command = Command::kSet;
    // The first pair uses a key that the family accepts, so the problem can come only from the
    // second pair. A check that stopped after the first key would return an empty string here and
    // differ from the answer for get.
    const std::string known = c.family == Family::kUser ? "KSNickBuffer" : "KSAutoHideRun";
    options.assignments = {{known, "1"}, {c.key, "1"}};
    EXPECT_EQ(CheckCommandKey(options), problem);
    if (c.mentions.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find("unknown"), std::string::npos) << problem;
      EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
    }
  }
}

}  // namespace
}  // namespace host
