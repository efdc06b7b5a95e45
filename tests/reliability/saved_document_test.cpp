// A settings document read from a file that declares another encoding is
// written back as UTF-8; what it says about its encoding must agree, or the
// next load misreads every character outside ASCII, a bit more at each save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
