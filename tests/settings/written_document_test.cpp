// A save that splices its changes into the text it wrote last must give the
// bytes that parsing that text, merging and printing it whole give, and
// must never splice over what another process wrote in between.
#include "settings/written_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "settings/app_settings_file.h"
#include "settings/settings_document.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The save in full: `bytes` parsed (a new document when empty), `settings`
// merged over them and the document printed.
struct FullSave {
  CMarkup doc;
  SettingMap merged;
  std::vector<pugi::xml_node> entries;
  std::vector<CMarkup::Span> spans;
  std::string text;
};

void SaveInFull(const std::string& bytes, const SettingMap& settings, const ChangedKeys& changed,
                FullSave& save) {
  if (bytes.empty() || !save.doc.LoadBytes(bytes, "Setting.xml").ok())
    StartNewSettingsDocument(save.doc);
  save.merged = MergedOverStored(EntriesOf(save.doc, kAppSection, settings), settings, changed);
  SetSettingEntries(save.doc, kAppSection, save.merged, &save.entries);
  ASSERT_TRUE(save.doc.Serialize(save.text, save.entries, save.spans).ok());
}

struct Step {
  const char* name;
  std::vector<std::pair<std::wstring, std::wstring>> settings;
  std::vector<std::wstring> changed;
};

// Values that grow, shrink, empty and need escaping; a value in memory that
// the file overrules; values that cannot be spliced (a text that is only a
// NUL, a CR, a key the file lacks) and what follows them.
const Step kSteps[] = {
    {"one changed", {{L"A", L"one"}, {L"B", L"2"}, {L"C", L"3"}}, {L"A"}},
    {"longer and emptied",
     {{L"A", L"a much longer value"}, {L"B", L""}, {L"C", L"3"}},
     {L"A", L"B"}},
    {"escaped",
     {{L"A", L"a much longer value"},
      {L"B", L"x & <y> \"q\" ]]>"},
      {L"C", L"\x01\t\n\x1f\x7f\uFFFE'\u00e9\U0001F600"}},
     {L"B", L"C"}},
    {"unchanged in memory", {{L"A", L"stale"}, {L"B", L"stale"}, {L"C", L"stale"}}, {}},
    {"cut at a NUL", {{L"A", std::wstring(L"a\0b", 3)}, {L"B", L"b"}, {L"C", L"c"}}, {L"A"}},
    {"only a NUL", {{L"A", std::wstring(1, L'\0')}, {L"B", L"b"}, {L"C", L"c"}}, {L"A"}},
    {"key added", {{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}, {L"D", L"new"}}, {L"D"}},
    {"after the addition", {{L"A", L"after"}, {L"B", L"b"}, {L"C", L"c"}, {L"D", L"new"}}, {L"A"}},
    {"carriage return",
     {{L"A", L"after"}, {L"B", L"b"}, {L"C", L"line\r\nbreak"}, {L"D", L"new"}},
     {L"C"}},
    {"carriage return gone",
     {{L"A", L"after"}, {L"B", L"b"}, {L"C", L"plain"}, {L"D", L"new"}},
     {L"C"}},
    {"last", {{L"A", L"after"}, {L"B", L"end"}, {L"C", L"plain"}, {L"D", L"new"}}, {L"B"}},
};
// Spliced: all but the first (nothing is known before it), "only a NUL",
// "key added", "carriage return" and the step after it, which starts from a
// text holding an escaped CR.
constexpr int kSplicedSteps = 6;

struct Document {
  const char* name;
  std::string text;
  int spliced;
};

const Document kDocuments[] = {
    {"none yet", "", kSplicedSteps},
    {"ours with foreign entries around",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n  <Application>\n"
     "    <Entry name=\"F1\">f</Entry>\n    <Entry name=\"A\">1</Entry>\n"
     "    <Entry name=\"F2\" />\n    <Entry name=\"B\">2</Entry>\n  </Application>\n"
     "  <User>\n    <Entry name=\"A\">u</Entry>\n  </User>\n</Settings>\n",
     kSplicedSteps},
    {"laid out by hand",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<!-- mine -->\r\n"
     "<Settings v=\"2\">\r\n\t<Application a=\"b\">\r\n\t\t<Entry name=\"B\">two</Entry>"
     "<Entry name=\"A\">a<b/>c</Entry><Entry name=\"A\">second</Entry>\r\n\t</Application>\r\n"
     "</Settings>\r\n",
     kSplicedSteps},
    {"entry text lookalike before the section",
     "<?xml version=\"1.0\"?><Settings><Other><![CDATA[\n    <Entry name=\"A\">fake</Entry>]]>"
     "</Other><Application><Entry name=\"A\">1</Entry></Application></Settings>",
     kSplicedSteps},
    // Printed, a document without a declaration gets one of another form.
    {"no declaration",
     "<Settings><Application><Entry name=\"A\">1</Entry></Application></Settings>",
     kSplicedSteps - 1},
    {"entry with an attribute of its own",
     "<?xml version=\"1.0\"?><Settings><Application><Entry name=\"A\" by=\"hand\">1</Entry>"
     "</Application></Settings>",
     0},
    {"section holding text",
     "<?xml version=\"1.0\"?><Settings><Application>loose<Entry name=\"A\">1</Entry>"
     "</Application></Settings>",
     0},
};

SettingMap MapOf(const Step& step) {
  SettingMap settings;
  for (const auto& [key, value] : step.settings) settings.insert_or_assign(key, value);
  return settings;
}

ChangedKeys ChangedOf(const Step& step) {
  return ChangedKeys(step.changed.begin(), step.changed.end());
}

TEST(WrittenDocumentTest, SpliceGivesWhatASaveInFullGives) {
  for (const Document& document : kDocuments) {
    SCOPED_TRACE(document.name);
    WrittenDocument written;
    std::string bytes = document.text;
    int spliced = 0;
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.name);
      const SettingMap settings = MapOf(step);
      const ChangedKeys changed = ChangedOf(step);
      FullSave full;
      SaveInFull(bytes, settings, changed, full);
      std::string text;
      if (written.Matches(bytes) && written.Splice(settings, changed, text)) {
        ++spliced;
        EXPECT_EQ(text, full.text);
        written.Commit(text);
      } else {
        written.Take(full.doc, full.merged, full.entries, full.spans, full.text);
      }
      bytes = full.text;
    }
    EXPECT_EQ(spliced, document.spliced);
  }
}

// An AppSettingsFile whose saves are compared with those of a new one (which
// knows nothing and saves in full) over the same file.
class SplicedSaveTest : public ::testing::Test {
 protected:
  std::string OnDisk() const { return qlm_test::ReadFileText(file_); }
  // Saves with `saver` and returns the file; the same save of a new object
  // over the same bytes must give the same file.
  std::string SaveAndCompare(AppSettingsFile& saver, const SettingMap& settings,
                             const ChangedKeys& changed) {
    const bool existed = fs::exists(file_);
    const std::string before = existed ? OnDisk() : std::string();
    EXPECT_TRUE(saver.Save(settings, changed).ok());
    const std::string after = OnDisk();
    if (existed) {
      qlm_test::WriteFileText(file_, before);
    } else {
      fs::remove(file_);
    }
    AppSettingsFile fresh(common::RealFileSystem(), file_.wstring());
    EXPECT_TRUE(fresh.Save(settings, changed).ok());
    EXPECT_EQ(after, OnDisk());
    return after;
  }
  std::wstring Entry(const std::wstring& key) const {
    CMarkup doc;
    std::wstring value = L"<none>";
    if (doc.LoadFrom(file_.wstring(), common::RealFileSystem()).ok())
      CommonFunc::FindEntry(doc, kAppSection, key, value);
    return value;
  }

  qlm_test::TestEnvironment env_;
  fs::path file_ = env_.dataDir() / "Setting.xml";
};

// What another process (or a person) may do to the file between two saves.
struct Interference {
  const char* name;
  std::function<void(const fs::path&)> apply;
  const wchar_t* key;       // an entry to look at afterwards
  const wchar_t* expected;  // its value then
};

void SetEntryElsewhere(const fs::path& file, const wchar_t* key, const wchar_t* value) {
  CMarkup doc;
  ASSERT_TRUE(doc.LoadFrom(file.wstring(), common::RealFileSystem()).ok());
  ASSERT_TRUE(CommonFunc::SetEntry(doc, kAppSection, key, value));
  ASSERT_TRUE(doc.Save(file.wstring()));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(SplicedSaveTest, WhatOthersWroteBetweenTwoSavesIsKept) {
  const Interference cases[] = {
      {"nothing", [](const fs::path&) {}, L"F", L"foreign"},
      {"foreign entry added", [](const fs::path& f) { SetEntryElsewhere(f, L"G", L"new"); }, L"G",
       L"new"},
      {"foreign entry changed", [](const fs::path& f) { SetEntryElsewhere(f, L"F", L"changed"); },
       L"F", L"changed"},
      {"foreign entry removed",
       [](const fs::path& f) {
         qlm_test::WriteFileText(
             f, Replaced(qlm_test::ReadFileText(f), "<Entry name=\"F\">foreign</Entry>", ""));
       },
       L"F", L"<none>"},
      // Another process saved B, which this one does not change.
      {"key saved elsewhere", [](const fs::path& f) { SetEntryElsewhere(f, L"B", L"theirs"); },
       L"B", L"theirs"},
      {"replaced with as many bytes",
       [](const fs::path& f) {
         qlm_test::WriteFileText(f,
                                 Replaced(qlm_test::ReadFileText(f), "<Entry name=\"B\">b</Entry>",
                                          "<Entry name=\"B\">c</Entry>"));
       },
       L"B", L"c"},
      {"edited by hand",
       [](const fs::path& f) {
         qlm_test::WriteFileText(f,
                                 "<Settings>\r\n <Application>\r\n  <Entry name=\"B\">hand</Entry>"
                                 "\r\n </Application>\r\n</Settings>\r\n");
       },
       L"B", L"hand"},
      {"emptied", [](const fs::path& f) { qlm_test::WriteFileText(f, ""); }, L"F", L"<none>"},
      {"removed", [](const fs::path& f) { fs::remove(f); }, L"F", L"<none>"},
  };
  for (const Interference& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(env_.dataDir());
    fs::create_directories(env_.dataDir());
    qlm_test::WriteFileText(file_,
                            "<Settings><Application><Entry name=\"F\">foreign</Entry>"
                            "</Application></Settings>");
    AppSettingsFile saver(common::RealFileSystem(), file_.wstring());
    SettingMap settings;
    settings.insert_or_assign(L"A", L"a0");
    settings.insert_or_assign(L"B", L"b");
    SaveAndCompare(saver, settings, {L"A", L"B"});
    settings.insert_or_assign(L"A", L"a1");
    SaveAndCompare(saver, settings, {L"A"});  // spliced
    c.apply(file_);
    settings.insert_or_assign(L"A", L"a2");
    SaveAndCompare(saver, settings, {L"A"});
    EXPECT_EQ(Entry(L"A"), L"a2");
    EXPECT_EQ(Entry(c.key), c.expected);
    settings.insert_or_assign(L"A", L"a3");
    SaveAndCompare(saver, settings, {L"A"});
    EXPECT_EQ(Entry(L"A"), L"a3");
    EXPECT_EQ(Entry(c.key), c.expected);
  }
}

}  // namespace
}  // namespace settings_test
