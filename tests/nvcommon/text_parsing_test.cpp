/*
 * Checks two small parsers. GetStringList cuts a text at a separator into a list, and CNVUrlParam
 * looks up a decoded value by name in a query string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/nv_url_param.h"
#include "nvcommon/qlm_function.h"

namespace {

// Each separator found adds an item, so a||b| has three and gives four. The search runs from the
// left, which leaves :b as the second item of a:::b. An empty separator does not cut.
TEST(StringListTest, SplitsAtTheSeparatorKeepingEmptyItems) {
  struct Case {
    const wchar_t* text;
    const wchar_t* separator;
    std::vector<std::wstring> items;
  };
  const Case cases[] = {
      {L"-appStartup|0|payload", L"|", {L"-appStartup", L"0", L"payload"}},
      {L"a||b|", L"|", {L"a", L"", L"b", L""}},
      {L"|", L"|", {L"", L""}},
      {L"", L"|", {L""}},
      {L"no separator", L"|", {L"no separator"}},
      {L"a::b:c", L"::", {L"a", L"b:c"}},
      {L"a:::b", L"::", {L"a", L":b"}},
      {L"a|b", L"", {L"a|b"}},
      {L"501,502,", L",", {L"501", L"502", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(std::wstring(c.text) + L" at " + c.separator));
    // Old content must be replaced, not added to.
    std::vector<std::wstring> items{L"old", L"items"};
    EXPECT_EQ(QLMFunction::GetStringList(c.text, items, c.separator, 0),
              static_cast<int>(c.items.size()));
    EXPECT_EQ(items, c.items);
  }
}

// Names are decoded first and then compared with case, and the first match wins. A value begins
// after the first equals sign, so a=b survives whole. Invalid escapes stay as written, and a
// missing name gives the same empty text as an empty value.
TEST(UrlParamTest, ValuesByName) {
  struct Case {
    const char* query;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"a=1&authcode=x%20y", "authcode", "x y"},
      {"?authcode=abc", "authcode", "abc"},
      {"authcode=a+b%2Bc", "authcode", "a b+c"},
      {"authcode=first&authcode=second", "authcode", "first"},
      {"AuthCode=upper&authcode=lower", "authcode", "lower"},
      {"a=1", "authcode", ""},
      {"authcode", "authcode", ""},
      {"authcode=", "authcode", ""},
      {"&&authcode=v&&", "authcode", "v"},
      {"authcode=a=b", "authcode", "a=b"},
      {"auth%63ode=decoded", "authcode", "decoded"},
      {"authcode=%zz%4%", "authcode", "%zz%4%"},
      {"authcode=%e5%90%8d", "authcode", "名"},
      {"", "authcode", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(CNVUrlParam(c.query).GetValue(c.name), c.value);
  }
  // Stands outside the table because a C string would end at the zero byte; the explicit length 2
  // keeps the zero and the x.
  EXPECT_EQ(CNVUrlParam("authcode=%00x").GetValue("authcode"), std::string("\0x", 2));
}

}  // namespace
