// The values of `set` before the module sees them: read from standard
// input, refused when a settings file cannot hold them, enciphered where the
// module keeps them enciphered.
#include "commands/setting_values.h"

#include <gtest/gtest.h>

#include <sstream>

#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace host {
namespace {

// Builds the options of a `set` as the parser would leave them. The family stays at its default,
// so a test about user keys must set it afterwards.
HostOptions SetOptions(std::vector<Assignment> assignments) {
  HostOptions options;
  options.command = Command::kSet;
  options.assignments = std::move(assignments);
  return options;
}

TEST(SettingValues, EachDashTakesTheNextLineOfInput) {
  HostOptions options =
      SetOptions({{"KSProxyUsername", "-"}, {"KSProxyHost", "-x"}, {"KSProxyPasswd", "-"}});
  // Only a value that is exactly "-" reads a line; "-x" stays as typed. The first line loses its
  // "\r" as well as its "\n", the space inside "hunter 2" is kept, and "left over" is not an error
  // although no dash asks for it.
  std::istringstream in("bob\r\nhunter 2\nleft over\n");
  ASSERT_TRUE(TakeValuesFromInput(options, in).ok());
  EXPECT_EQ(options.assignments[0].value, "bob");
  EXPECT_EQ(options.assignments[1].value, "-x");
  EXPECT_EQ(options.assignments[2].value, "hunter 2");
}

TEST(SettingValues, InputEndingEarlyNamesTheKeyStillWithoutAValue) {
  HostOptions options = SetOptions({{"KSProxyUsername", "-"}, {"KSProxyPasswd", "-"}});
  // One line for two dashes: KSProxyUsername gets "bob", and the error has to name KSProxyPasswd,
  // the first key left without a line.
  std::istringstream in("bob\n");
  common::Status status = TakeValuesFromInput(options, in);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("KSProxyPasswd"), std::string::npos) << status.message();
  EXPECT_NE(status.message().find("standard input"), std::string::npos) << status.message();
}

TEST(SettingValues, CharactersXmlCannotHoldAreRefused) {
  struct Case {
    std::string value;
    std::string mentions;  // empty: storable
  };
  // The rows follow the character range of XML 1.0. Tab, line feed and carriage return are the
  // only characters below U+0020 it allows; U+FFFE and U+FFFF are excluded, while U+FFFD just
  // before them and U+1F600 beyond them are fine. The first literal is split because "\x01b" would
  // be read as the single byte 0x1B, and the NUL is built with a count because the literal "\0"
  // would convert to an empty string.
  const Case cases[] = {
      {"a\x01"
       "b",
       "U+0001"},
      {"\x0b", "U+000B"},
      {"\x1f", "U+001F"},
      {std::string(1, '\0'), "U+0000"},
      {"\xef\xbf\xbe", "U+FFFE"},
      {"end\xef\xbf\xbf", "U+FFFF"},
      {"\xef\xbf\xbd\xf0\x9f\x98\x80", ""},
      {"tab\there", ""},
      {"two\nlines", ""},
      {"cr\r", ""},
      {"Zo\xc3\xab", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions.empty() ? c.value : c.mentions);
    // The first pair is fine and the second carries the case, so the check must go past the first
    // pair and name the key at fault.
    std::string problem =
        CheckStorableValues(SetOptions({{"KSAutoHideRun", "1"}, {"KSNickBuffer", c.value}}));
    if (c.mentions.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
      EXPECT_NE(problem.find("KSNickBuffer"), std::string::npos) << problem;
    }
  }
}

TEST(SettingValues, ProxyCredentialsWithControlCharactersAreRefusedBeforeTheModuleStarts) {
  for (const char* key : {"KSProxyUsername", "KSProxyPasswd", "KSProxyIEUser", "KSProxyIEPasswd"}) {
    SCOPED_TRACE(key);
    // The carriage return comes first, so the message names U+000D and not the line feed after it.
    // XML could hold both; these keys follow a stricter rule than other text, as the KSProxyHost
    // line at the end shows.
    const std::string problem = CheckStorableValues(SetOptions({{key, "bob\r\nX-Injected: 1"}}));
    EXPECT_NE(problem.find(key), std::string::npos) << problem;
    EXPECT_NE(problem.find("U+000D"), std::string::npos) << problem;
    EXPECT_NE(problem.find("proxy user name or password"), std::string::npos) << problem;
    // U+007F is legal in XML but is a control character, so credentials refuse it too. An ordinary
    // space is taken.
    EXPECT_NE(CheckStorableValues(SetOptions({{key, "a\x7F"}})), "");
    EXPECT_EQ(CheckStorableValues(SetOptions({{key, "bob smith"}})), "");
  }
  // A line break where a settings file can hold one is still taken.
  EXPECT_EQ(CheckStorableValues(SetOptions({{"KSProxyHost", "a\r\nb"}})), "");
}

TEST(SettingValues, NumbersMustBeWrittenAsNumbers) {
  struct Case {
    Family family;
    Assignment assignment;
    std::string mentions;  // empty: storable
  };
  // The form depends on the key, not on how the value looks: "3128" is fine for KSProxyHost, a
  // text key. A number must fill the whole value, so the space in "3128 " is refused, and so is an
  // empty value. 12345678901234567890 consists of digits only but exceeds the largest signed
  // 64-bit number, 9223372036854775807.
  const Case cases[] = {
      {Family::kApplication, {"KSProxyPort", "abc"}, "KSProxyPort takes a whole number"},
      {Family::kApplication, {"KSProxyPort", ""}, "KSProxyPort takes a whole number"},
      {Family::kApplication, {"KSProxyPort", "3128 "}, "not '3128 '"},
      {Family::kApplication, {"KSAppStartUpMode", "2"}, "KSAppStartUpMode takes two digits"},
      {Family::kUser, {"KSMainWndRC", "1,2,3"}, "KSMainWndRC takes four whole numbers"},
      {Family::kUser, {"KSNoitfyIntervalHeadline", "12345678901234567890"}, "a whole number"},
      {Family::kApplication, {"KSProxyPort", "3128"}, ""},
      {Family::kApplication, {"KSAppStartUpMode", "10"}, ""},
      {Family::kUser, {"KSMainWndRC", "0,0,640,480"}, ""},
      {Family::kApplication, {"KSProxyHost", "3128"}, ""},
      {Family::kUser, {"KSNickBuffer", "not a number"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment.key + "=" + c.assignment.value);
    HostOptions options = SetOptions({c.assignment});
    // Has to be set before the check, because some rows use user keys and SetOptions leaves the
    // default family.
    options.family = c.family;
    const std::string problem = CheckStorableValues(options);
    if (c.mentions.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
    }
  }
}

TEST(SettingValues, ProxyPasswordsAreEncipheredAsTheModuleKeepsThem) {
  for (const wchar_t* key : {L"KSProxyPasswd", L"KSProxyIEPasswd"}) {
    // Narrows the key one character at a time, which is lossless because the key names are ASCII.
    SCOPED_TRACE(std::string(key, key + std::wcslen(key)));
    std::optional<std::wstring> stored = StoredValue(Family::kApplication, key, L"hunter2");
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(*stored, L"hunter2");
    std::wstring deciphered;
    // Deciphers with the module's key instead of comparing with a fixed ciphertext, so the test
    // asks only that the module's own routine can read the value back.
    ASSERT_TRUE(QLMFunction::Decrypt(*stored, nvcommon::ProxyPasswordKey(), deciphered));
    EXPECT_EQ(deciphered, L"hunter2");
    // An empty password stays empty instead of being enciphered, so clearing one leaves nothing in
    // its place.
    EXPECT_EQ(StoredValue(Family::kApplication, key, L""), L"");
  }
  // Other values pass through unchanged, among them the user family's KSUnlockPassword: only the
  // two proxy passwords are enciphered at this step.
  EXPECT_EQ(StoredValue(Family::kApplication, L"KSProxyUsername", L"bob"), L"bob");
  EXPECT_EQ(StoredValue(Family::kUser, L"KSUnlockPassword", L"Secret1"), L"Secret1");
}

}  // namespace
}  // namespace host
