// The merge of an application save in one pass over its section must set
// what the merge over EntriesOf and SetSettingEntries set.
#include "settings/settings_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/markup.h"

namespace settings_test {
namespace {

std::string Printed(const CMarkup& doc) {
  std::string text;
  EXPECT_TRUE(doc.Serialize(text).ok());
  return text;
}

TEST(SetMergedEntriesTest, SetsWhatTheTwoPassesSet) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::wstring> keys;
  };
  const Case cases[] = {
      {"every key present",
       "<Settings><Application><Entry name=\"F\">f</Entry><Entry name=\"B\">b</Entry>"
       "<Entry name=\"A\">a<x/></Entry></Application></Settings>",
       {L"A", L"B"}},
      {"a key added",
       "<Settings><Application>\r\n<Entry name=\"A\">a</Entry></Application></Settings>",
       {L"A", L"B"}},
      {"a key twice",
       "<Settings><Application><Entry name=\"A\">1</Entry><Entry name=\"B\"/>"
       "<Entry name=\"A\">2</Entry></Application></Settings>",
       {L"A", L"B"}},
      {"one entry naming two keys",
       "<Settings><Application><Entry name=\"A\" name=\"B\">ab</Entry></Application></Settings>",
       {L"A", L"B"}},
      {"an empty key",
       "<Settings><Application><Entry name=\"\">e</Entry><Entry name=\"A\">a"
       "</Entry></Application></Settings>",
       {L"", L"A"}},
      {"no section", "<Settings><User><Entry name=\"A\">u</Entry></User></Settings>", {L"A"}},
      {"nothing to set", "<Settings/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingMap settings;
    for (const std::wstring& key : c.keys) settings.insert_or_assign(key, key + L" in memory");
    const ChangedKeys changed = {L"A"};
    CMarkup twoPasses;
    ASSERT_TRUE(twoPasses.SetDocUtf8(c.text));
    const SettingMap expected =
        MergedOverStored(EntriesOf(twoPasses, kAppSection, settings), settings, changed);
    std::vector<pugi::xml_node> expectedNodes;
    SetSettingEntries(twoPasses, kAppSection, expected, &expectedNodes);

    CMarkup onePass;
    ASSERT_TRUE(onePass.SetDocUtf8(c.text));
    std::vector<pugi::xml_node> nodes;
    const SettingMap merged = SetMergedEntries(onePass, kAppSection, settings, changed, nodes);
    EXPECT_EQ(Printed(onePass), Printed(twoPasses));
    ASSERT_EQ(merged.size(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(merged.find(key)->second, value);
    ASSERT_EQ(nodes.size(), expectedNodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(bool(nodes[i]), bool(expectedNodes[i]));
      if (nodes[i]) {
        EXPECT_STREQ(nodes[i].first_attribute().value(),
                     expectedNodes[i].first_attribute().value());
      }
    }
  }
}

}  // namespace
}  // namespace settings_test
