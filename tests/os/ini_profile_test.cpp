/*
 * Checks the reading of INI files by the rules of Windows profile functions: section and key go
 * in, and a value or the caller's default comes out. The string rules run on text in memory
 * through ParseProfileString, driven by one table. Integer and file tests write real files into a
 * test environment and read them by path. A file that cannot be used is no error: it gives the
 * same default as an absent key.
 */
#include "os/ini_profile.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/special_files.h"
#include "support/test_environment.h"

namespace {

struct StringCase {
  const char* name;
  std::string ini;
  std::wstring section;
  std::wstring key;
  std::wstring defaultValue;
  // The greatest number of characters returned, not bytes; no place is set aside for a terminator.
  std::size_t room;
  std::wstring expected;
};

// Both texts must stay above the table, which copies them while it is being initialised.
const std::string kProxy = "[Proxy]\nType = http\nServer=proxy.example\nPort=8080\n";
// Exactly as long as the room of 1023 that most cases use, so it must come back without losing a
// character.
const std::string kLongValue(1023, 'v');

// Blanks are trimmed before quotes are removed, which is how " padded " keeps its inner blanks.
// Quotes go only as a matching pair. In the character case nine bytes encode three characters, and
// a room of 2 returns the first two whole. The over-long line has 70000 letters ahead of
// Injected=1: a reader that cut lines at a buffer's end could take the tail for a new entry, so
// the key must stay absent.
const StringCase kStringCases[] = {
    {"plain", kProxy, L"Proxy", L"Server", L"", 1023, L"proxy.example"},
    {"section and key ignore case", kProxy, L"pROXY", L"SERVER", L"", 1023, L"proxy.example"},
    {"blanks around name and value", "[Proxy]\n  Type\t=  http \t\n", L"Proxy", L"Type", L"", 1023,
     L"http"},
    {"blanks inside section brackets", "[ Proxy ]\nType=http\n", L"Proxy", L"Type", L"", 1023,
     L"http"},
    {"double quotes removed", "[S]\nK=\" padded \"\n", L"S", L"K", L"", 1023, L" padded "},
    {"single quotes removed", "[S]\nK='x'\n", L"S", L"K", L"", 1023, L"x"},
    {"unmatched quote kept", "[S]\nK=\"x\n", L"S", L"K", L"", 1023, L"\"x"},
    {"mixed quotes kept", "[S]\nK=\"x'\n", L"S", L"K", L"", 1023, L"\"x'"},
    {"inner quotes kept", "[S]\nK=a \"b\" c\n", L"S", L"K", L"", 1023, L"a \"b\" c"},
    {"semicolon belongs to the value", "[S]\nK=a ; b\n", L"S", L"K", L"", 1023, L"a ; b"},
    {"equals sign in value", "[S]\nK=a=b\n", L"S", L"K", L"", 1023, L"a=b"},
    {"empty value is not absent", "[S]\nK=\n", L"S", L"K", L"dflt", 1023, L""},
    {"absent key gives default", kProxy, L"Proxy", L"User", L"dflt", 1023, L"dflt"},
    {"absent section gives default", kProxy, L"Other", L"Server", L"dflt", 1023, L"dflt"},
    {"key of another section", "[A]\nK=a\n[B]\nX=b\n", L"B", L"K", L"d", 1023, L"d"},
    {"default loses trailing blanks", "", L"S", L"K", L"dflt  ", 1023, L"dflt"},
    {"default cut to room", "", L"S", L"K", L"abcdef", 3, L"abc"},
    {"value cut to room", "[S]\nK=abcdef\n", L"S", L"K", L"", 4, L"abcd"},
    {"room counts characters", "[S]\nK=\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\n", L"S", L"K", L"", 2,
     L"\u4e2d\u6587"},
    {"zero room", "[S]\nK=abc\n", L"S", L"K", L"", 0, L""},
    {"first duplicate wins", "[S]\nK=first\nK=second\n", L"S", L"K", L"", 1023, L"first"},
    {"first duplicate wins across case", "[S]\nkey=first\nKEY=second\n", L"S", L"Key", L"", 1023,
     L"first"},
    {"repeated section adds keys", "[S]\nA=1\n[T]\nA=2\n[S]\nB=3\n", L"S", L"B", L"", 1023, L"3"},
    {"utf-8 byte-order mark ignored", "\xEF\xBB\xBF[S]\nK=v\n", L"S", L"K", L"", 1023, L"v"},
    {"CR LF line ends", "[S]\r\nK=v\r\nL=w\r\n", L"S", L"L", L"", 1023, L"w"},
    {"comment lines skipped", "[S]\n;K=commented\n#K=hash\nK=v\n", L"S", L"K", L"", 1023, L"v"},
    {"indented line is an entry of its own", "[S]\nA=1\n  K=v\n", L"S", L"K", L"", 1023, L"v"},
    {"indented line does not extend the value", "[S]\nK=v\n  more\n", L"S", L"K", L"", 1023, L"v"},
    {"line without equals skipped", "[S]\ngarbage\nK=v\n", L"S", L"K", L"", 1023, L"v"},
    {"long value read whole", "[S]\nK=" + kLongValue + "\n", L"S", L"K", L"", 1023,
     std::wstring(1023, L'v')},
    {"over-long line does not split into entries",
     "[S]\nK=" + std::string(70000, 'x') + "Injected=1\n", L"S", L"Injected", L"none", 1023,
     L"none"},
    {"invalid bytes replaced", "[S]\nK=caf\xE9\n", L"S", L"K", L"", 1023, L"caf\uFFFD"},
    {"unicode names", "[\xE8\xAE\xBE]\n\xE9\x94\xAE=v\n", L"\u8bbe", L"\u952e", L"", 1023, L"v"},
    {"no trailing line end", "[S]\nK=v", L"S", L"K", L"", 1023, L"v"},
    {"empty text", "", L"S", L"K", L"d", 1023, L"d"},
};

TEST(IniProfileTest, StringsFollowProfileRules) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(os::ParseProfileString(c.ini, c.section, c.key, c.defaultValue, c.room), c.expected);
  }
}

TEST(IniProfileTest, IntegersFollowProfileRules) {
  struct IntCase {
    // An empty string still writes a Port line with nothing after it, whereas null leaves the key
    // out.
    const char* value;  // null: no entry at all
    int expected;
  };
  // Reading stops at the first character that does not belong to a number, so 12abc gives 12 and
  // 0x1F gives 0. Text without digits gives 0 and not the default. An empty value does give the
  // default of 33, unlike in the string reader, where empty counts as present. Numbers out of
  // range stop at INT_MAX or INT_MIN instead of wrapping.
  const IntCase cases[] = {
      {"80", 80},
      {"  -12", -12},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {"0x1F", 0},
      {"", 33},
      {"\"5\"", 5},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {nullptr, 33},
  };
  qlm_test::TestEnvironment env;
  const std::string path = (env.appDir() / "Data" / "Custom.ini").string();
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    env.WriteDataFile("Custom.ini", c.value ? std::string("[Proxy]\nPort=") + c.value + "\n"
                                            : std::string("[Proxy]\nOther=1\n"));
    // The file spells these names Proxy and Port, so each case also relies on letter case being
    // ignored.
    EXPECT_EQ(os::ReadProfileInt(path, L"proxy", L"port", 33), c.expected);
  }
}

TEST(IniProfileTest, FilesAreReadAndAMissingFileGivesDefaults) {
  qlm_test::TestEnvironment env;
  env.WriteDataFile("ExtendCfg.ini", "[AppSetting]\r\nKSAutoStart=1\r\n");
  const std::string path = (env.appDir() / "Data" / "ExtendCfg.ini").string();
  EXPECT_EQ(os::ReadProfileString(path, L"AppSetting", L"KSAutoStart", L"0"), L"1");

  const std::string missing = (env.appDir() / "Data" / "absent.ini").string();
  EXPECT_EQ(os::ReadProfileString(missing, L"AppSetting", L"KSAutoStart", L"0"), L"0");
  EXPECT_EQ(os::ReadProfileInt(missing, L"Proxy", L"Port", 80), 80);
  // A folder in place of the file is handled like a missing file.
  EXPECT_EQ(os::ReadProfileString(env.appDir().string(), L"S", L"K", L"folder"), L"folder");
}

TEST(IniProfileTest, SpecialFilesGiveDefaultsWithoutBlockingAndInstalledLinksAreFollowed) {
  qlm_test::TestEnvironment env;
  const std::filesystem::path path = env.appDir() / "Data" / "Custom.ini";
  for (qlm_test::SpecialFile kind : qlm_test::AllSpecialFiles()) {
    SCOPED_TRACE(qlm_test::NameOf(kind));
    ASSERT_TRUE(qlm_test::MakeSpecialFile(kind, path));
    // Made afresh in each round, after the file is in place, so that it covers the two reads.
    qlm_test::HangGuard guard;
    EXPECT_EQ(os::ReadProfileString(path.string(), L"Proxy", L"Port", L"dflt"), L"dflt");
    EXPECT_EQ(os::ReadProfileInt(path.string(), L"Proxy", L"Port", 80), 80);
  }
  // A package may link its configuration to where the administrator keeps it.
  std::filesystem::remove_all(path);
  qlm_test::WriteFileText(env.root() / "etc-Custom.ini", "[Proxy]\nPort=3128\n");
  std::filesystem::create_symlink(env.root() / "etc-Custom.ini", path);
  // 3128 can only come from the linked file; 80 would mean that the link was not followed.
  EXPECT_EQ(os::ReadProfileInt(path.string(), L"Proxy", L"Port", 80), 3128);
}

}  // namespace
