// A settings document read from a file that declares another encoding is
// written back as UTF-8; what it says about its encoding must agree, or the
// next load misreads every character outside ASCII, a bit more at each save.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "support/test_environment.h"

namespace {

struct DeclarationCase {
  const char* name;
  std::string bytes;  // the file, with "caf\xe9" in the encoding it declares
};

void PrintTo(const DeclarationCase& declaration, std::ostream* out) { *out << declaration.name; }

class SavedDocumentTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(SavedDocumentTest, ValuesSurviveSavesOfAForeignDeclaration) {
  qlm_test::TestEnvironment env;
  const std::wstring path = CStrConv::utf8_2_unicode((env.dataDir() / "Setting.xml").string());
  qlm_test::WriteFileText(env.dataDir() / "Setting.xml", GetParam().bytes);
  for (int save = 0; save < 3; ++save) {
    SCOPED_TRACE(save);
    CMarkup doc;
    ASSERT_TRUE(doc.Load(path));
    std::wstring value;
    ASSERT_TRUE(CommonFunc::FindEntry(doc, L"Application", L"KSProxyHost", value));
    EXPECT_EQ(value, L"caf\u00e9");
    ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"KSAutoHideRun", L"1"));
    ASSERT_TRUE(doc.Save(path));
  }
}

const std::string kBody =
    "<Settings><Application><Entry name=\"KSProxyHost\">caf\xe9</Entry></Application></Settings>";

INSTANTIATE_TEST_SUITE_P(
    Declarations, SavedDocumentTest,
    ::testing::Values(
        DeclarationCase{"Latin1Named", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + kBody},
        DeclarationCase{"Latin1Short", "<?xml version=\"1.0\" encoding='latin1'?>" + kBody},
        // The loader takes the first "en" of the declaration for the encoding field.
        DeclarationCase{"InsideAnotherAttribute",
                        "<?xml version=\"1.0\" Xencoding=\"ISO-8859-1\"?>" + kBody},
        DeclarationCase{
            "Utf8Named",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings><Application>"
            "<Entry name=\"KSProxyHost\">caf\xc3\xa9</Entry></Application></Settings>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A family is saved with one pass over its section; the document must be
// the one that setting each entry in turn gives.
TEST(SetEntriesTest, WritesWhatSettingEachEntryInTurnWrites) {
  const char* const documents[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>",
      "<Settings><Application>\r\n</Application></Settings>",
      "<Settings><Application><Entry name=\"KSKept\">old</Entry><Entry name=\"KSAutoStart\">1"
      "</Entry><Entry name=\"KSAutoStart\">second</Entry></Application><User/></Settings>",
      "<Settings><Application><Entry name=\"KSAutoStart\"><b>markup</b></Entry></Application>"
      "</Settings>",
  };
  const std::wstring keys[] = {L"KSAutoStart", L"KSProxyHost", L"", L"KSProxyHost", L"KSNew"};
  const std::wstring values[] = {L"0", L" \r\n<&> ", L"ignored", L"twice", L""};
  std::vector<CommonFunc::EntryText> entries;
  for (std::size_t i = 0; i < std::size(keys); ++i) entries.emplace_back(&keys[i], &values[i]);

  for (const char* text : documents) {
    SCOPED_TRACE(text);
    CMarkup oneByOne;
    CMarkup together;
    ASSERT_TRUE(oneByOne.SetDocUtf8(text));
    ASSERT_TRUE(together.SetDocUtf8(text));
    for (std::size_t i = 0; i < std::size(keys); ++i)
      CommonFunc::SetEntry(oneByOne, L"Application", keys[i], values[i]);
    EXPECT_FALSE(CommonFunc::SetEntries(together, L"Application", entries)) << "an empty key";
    EXPECT_EQ(together.GetDocUtf8(), oneByOne.GetDocUtf8());
  }
}

TEST(SetEntriesTest, RefusesWhatSetEntryRefuses) {
  const std::wstring key = L"KSAutoStart";
  const std::wstring value = L"1";
  const CommonFunc::EntryText entry{&key, &value};
  CMarkup foreign;
  ASSERT_TRUE(foreign.SetDocUtf8("<Other><Application/></Other>"));
  const std::string before = foreign.GetDocUtf8();
  EXPECT_FALSE(CommonFunc::SetEntries(foreign, L"Application", {&entry, 1}));
  EXPECT_EQ(foreign.GetDocUtf8(), before);
  CMarkup fresh;
  EXPECT_FALSE(CommonFunc::SetEntries(fresh, L"Not a name", {&entry, 1}));
  EXPECT_EQ(fresh.GetDocUtf8(), "");
}

}  // namespace
