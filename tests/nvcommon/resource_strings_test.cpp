/*
 * Checks how interface texts and links are looked up in INI tables, one per language, and how that
 * language is chosen. The fixture writes an English and a Chinese table into a test folder, points
 * QLM_APP_DIR at it and calls SelectLanguage, after which GetDefineString, GetXDlgRes and
 * GetDefineLink answer from the chosen table. The choice outlasts a lookup, so a changed setting
 * or locale counts only after another SelectLanguage, while an edited table or a new QLM_APP_DIR
 * shows up in the next lookup.
 */
#include "nvcommon/resource_strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/special_files.h"
#include "common/str_conv.h"
#include "fake_setting_store.h"
#include "support/fake_core.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::FakeAppCore;
using qlm_test::FakeSettingStore;
using qlm_test::TestEnvironment;

// The tests below rest on the odd entries: a repeated Notify, a key that differs only in case,
// blanks around a key and its value, and a link name that also stands under [Strings]. Two_Lines
// puts a backslash and a letter into the file, not a real line break, so the reader has to decode
// them.
const char* const kEnglish =
    "; comment line\n"
    "[Strings]\n"
    "Notify=Notice\n"
    "Btn_OK = OK \n"
    "notify=lower-case key\n"
    "Notify=second occurrence\n"
    "With_Semicolon=a;b ; c\n"
    "Quoted=\"kept\"\n"
    "Two_Lines=first\\nsecond\\ttab\\\\n\n"
    "Link_Account_Setting=not a link\n"
    "[Links]\n"
    "Link_Account_Setting=https://norvo.example/account\n";

const char* const kChinese =
    "[Strings]\n"
    "Notify=提示\n"
    "[Links]\n"
    "Link_Account_Setting=https://norvo.example/zh/account\n";

class ResourceStringsTest : public testing::Test {
 protected:
  // LC_ALL and LC_MESSAGES are cleared because either would outrank LANG, which makes English the
  // starting language. SelectLanguage comes last and must be called here, since a language chosen
  // by a preceding test in the same process would otherwise remain.
  ResourceStringsTest() {
    env.SetVariable("QLM_APP_DIR", tables.string() + "/");
    env.SetVariable("LC_ALL", std::nullopt);
    env.SetVariable("LC_MESSAGES", std::nullopt);
    env.SetVariable("LANG", "en_US.UTF-8");
    Write("en", kEnglish);
    Write("zh_CN", kChinese);
    core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(&store));
    nvcommon::SelectLanguage(nullptr);
  }
  void Write(const std::string& language, const std::string& text) {
    qlm_test::WriteFileText(tables / "resources" / "strings" / (language + ".ini"), text);
  }
  TestEnvironment env;
  // Must stay declared after env: members are initialised in declaration order, and this path is
  // made from env.root().
  const fs::path tables = env.root() / "tables";
  FakeAppCore core;
  FakeSettingStore store;
};

// Puts each kind of special file where the English table belongs. The lookup has to fall back to
// the key, and a guard watches it because opening some special files, such as a pipe, can wait
// forever.
TEST_F(ResourceStringsTest, ATableThatIsNoRegularFileGivesTheKeysWithoutBlocking) {
  const fs::path english = tables / "resources" / "strings" / "en.ini";
  for (qlm_test::SpecialFile kind : qlm_test::AllSpecialFiles()) {
    SCOPED_TRACE(qlm_test::NameOf(kind));
    ASSERT_TRUE(qlm_test::MakeSpecialFile(kind, english));
    qlm_test::HangGuard guard;
    EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notify");
  }
  // An ordinary table at the same path is read again, so the failed lookups leave no lasting mark.
  Write("en", kEnglish);
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
}

// A key that is not in the table is its own answer, which is why NOTIFY comes back unchanged. Of
// two lines with the same key the first wins, giving Notice.
TEST_F(ResourceStringsTest, KeysAreComparedExactly) {
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
  EXPECT_EQ(QLMFunction::GetDefineString(L"Notify"), L"Notice");
  EXPECT_EQ(QLMFunction::GetDefineString("notify"), L"lower-case key");
  EXPECT_EQ(QLMFunction::GetDefineString("NOTIFY"), L"NOTIFY");
  EXPECT_EQ(QLMFunction::GetDefineString("Btn_OK"), L"OK");
  EXPECT_EQ(QLMFunction::GetDefineString("Missing_Key"), L"Missing_Key");
  EXPECT_EQ(QLMFunction::GetDefineString(L"缺少"), L"缺少");
}

// Escapes are decoded from left to right: in the last entry two backslashes become one, and the n
// after them stays a letter instead of making a line break.
TEST_F(ResourceStringsTest, TextsAreTakenAsTheyStand) {
  EXPECT_EQ(QLMFunction::GetDefineString("With_Semicolon"), L"a;b ; c");
  EXPECT_EQ(QLMFunction::GetDefineString("Quoted"), L"\"kept\"");
  EXPECT_EQ(QLMFunction::GetDefineString("Two_Lines"), L"first\nsecond\ttab\\n");
}

// The result tells whether the text was a key, and the string is replaced only then.
TEST_F(ResourceStringsTest, ControlTextsThatAreKeysAreReplaced) {
  std::wstring text = L"Btn_OK";
  EXPECT_TRUE(QLMFunction::GetXDlgRes(text));
  EXPECT_EQ(text, L"OK");
  text = L"Already a text";
  EXPECT_FALSE(QLMFunction::GetXDlgRes(text));
  EXPECT_EQ(text, L"Already a text");
  text = L"";
  EXPECT_FALSE(QLMFunction::GetXDlgRes(text));
}

// A name missing from [Links] gives an empty string, unlike a text lookup, which gives the key.
// Link_Account_Setting stands in both sections with different values, so neither lookup may search
// the other's section.
TEST_F(ResourceStringsTest, LinksHaveTheirOwnTable) {
  EXPECT_EQ(QLMFunction::GetDefineLink("Link_Account_Setting", 0),
            L"https://norvo.example/account");
  EXPECT_EQ(QLMFunction::GetDefineLink("Notify"), L"");
  EXPECT_EQ(QLMFunction::GetDefineString("Link_Account_Setting"), L"not a link");
}

// With a Chinese LANG, an answer of en can only come from the setting. Letter case is ignored, so
// EN-gb gives en, while fr and the empty text end at zh_CN through the locale.
TEST_F(ResourceStringsTest, LanguageFromTheSetting) {
  struct Case {
    const wchar_t* setting;
    const char* language;
  };
  env.SetVariable("LANG", "zh_CN.UTF-8");  // what an unusable setting falls back to
  const Case cases[] = {
      {L"zh_CN", "zh_CN"}, {L"ZH-cn", "zh_CN"}, {L"zh", "zh_CN"},    {L"Chinese", "zh_CN"},
      {L"en", "en"},       {L"en_US", "en"},    {L"EN-gb", "en"},    {L"English", "en"},
      {L"fr", "zh_CN"},    {L"", "zh_CN"},      {L"zh_TW", "zh_CN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.setting));
    store.app[L"KSAppLanguage"] = c.setting;
    nvcommon::SelectLanguage(&core);
    EXPECT_EQ(nvcommon::CurrentLanguage(), c.language);
  }
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG, and the first one that is not empty decides
// alone: C in LC_ALL gives en although the other two say zh_CN. The regions TW, HK and SG share
// the zh_CN table; de_DE, or no variable, gives en.
TEST_F(ResourceStringsTest, LanguageFromTheLocale) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
  };
  const Case cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN"}, {nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, "zh_TW", "en_US", "zh_CN"},       {"C", "zh_CN", "zh_CN", "en"},
      {"zh_HK.UTF-8", "en_US", "en_US", "zh_CN"}, {"", "", "zh_SG", "zh_CN"},
      {nullptr, nullptr, nullptr, "en"},          {nullptr, nullptr, "de_DE", "en"},
  };
  FakeAppCore withoutStore;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
                 << (c.lang ? c.lang : "-"));
    // A null value clears the variable, so nothing is left over from the previous row. The branch
    // is needed because a std::string cannot be built from a null pointer.
    auto set = [&](const char* name, const char* value) {
      env.SetVariable(name, value ? std::optional<std::string>(value) : std::nullopt);
    };
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    nvcommon::SelectLanguage(&withoutStore);
    EXPECT_EQ(nvcommon::CurrentLanguage(), c.language);
    nvcommon::SelectLanguage(nullptr);
    EXPECT_EQ(nvcommon::CurrentLanguage(), c.language);
  }
}

TEST_F(ResourceStringsTest, TheChosenLanguageStaysUntilChosenAgain) {
  store.app[L"KSAppLanguage"] = L"zh_CN";
  nvcommon::SelectLanguage(&core);
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"提示");
  EXPECT_EQ(QLMFunction::GetDefineLink("Link_Account_Setting"),
            L"https://norvo.example/zh/account");
  store.app[L"KSAppLanguage"] = L"en";  // not asked again until SelectLanguage
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"提示");
  nvcommon::SelectLanguage(&core);
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
}

// No SelectLanguage call is needed for the changed, removed and restored file to be noticed. While
// the file is gone, the key is the answer.
TEST_F(ResourceStringsTest, AChangedTableIsReadAgain) {
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
  Write("en", "[Strings]\nNotify=Changed notice text\n");
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Changed notice text");
  fs::remove(tables / "resources" / "strings" / "en.ini");
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notify");
  Write("en", kEnglish);
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
}

// Language and file name stay the same here, so a table already read from the first folder must
// not answer for the second.
TEST_F(ResourceStringsTest, ATableInAnotherInstallationIsReadFromThere) {
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Notice");
  const fs::path other = env.root() / "other";
  qlm_test::WriteFileText(other / "resources" / "strings" / "en.ini",
                          "[Strings]\nNotify=Other installation\n");
  env.SetVariable("QLM_APP_DIR", other.string() + "/");
  EXPECT_EQ(QLMFunction::GetDefineString("Notify"), L"Other installation");
}

// The tables shipped with the host, as this reader sees them.
TEST(ShippedStringTablesTest, AccountLinkIsOnTheProductsDomain) {
  TestEnvironment env;
  for (const char* language : {"en", "zh_CN"}) {
    SCOPED_TRACE(language);
    // LC_ALL outranks the other locale variables, so the machine's own settings cannot change
    // which table is tested.
    env.SetVariable("LC_ALL", language);
    nvcommon::SelectLanguage(nullptr);
    const std::wstring link = QLMFunction::GetDefineLink("Link_Account_Setting");
    EXPECT_TRUE(link.starts_with(L"https://")) << CStrConv::unicode_2_utf8(link);
    EXPECT_NE(link.find(L"norvo.example"), std::wstring::npos);
    // A failed lookup returns the key, so a different answer shows that the table was found and
    // holds the text.
    EXPECT_NE(QLMFunction::GetDefineString("Notify"), L"Notify");
  }
}

}  // namespace
