// The composed document is the one CMarkup prints for the same entries, so
// the user file keeps its exact text whichever of the two wrote it.
#include "common/entry_document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"

namespace {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

std::string Printed(const Entries& entries) {
  CMarkup doc;
  EXPECT_TRUE(
      doc.SetDoc(L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>"));
  std::vector<CommonFunc::EntryText> texts;
  for (const auto& [key, value] : entries) texts.emplace_back(&key, &value);
  CommonFunc::SetEntries(doc, L"User", texts);
  return doc.GetDocUtf8();
}

std::string Composed(const Entries& entries) {
  std::vector<CommonFunc::EntryText> texts;
  for (const auto& [key, value] : entries) texts.emplace_back(&key, &value);
  common::SecretBytes text;
  EXPECT_TRUE(CommonFunc::ComposeEntryDocument("User", texts, text).ok());
  return std::string(text.begin(), text.end());
}

std::wstring EveryControlCharacter() {
  std::wstring text;
  for (wchar_t c = 1; c < 0x20; ++c) text += c;
  return text + L"\x7F";
}

// Plain runs are taken a block at a time: what ends a run lands at every
// place of a block, in keys and in values.
Entries RunsEndingEverywhere() {
  Entries entries;
  const std::wstring enders[] = {
      L"&", L"<", L">", L"\"", L"\t", L"\r", L"\x01", L"\u00e9", std::wstring(L"\0z", 2),
      // Characters beyond ASCII whose low byte is plain or markup.
      L"\x7F", L"\x80", L"\xFF", L"\u0126", L"\u013C", L"\u0141", L"\U00010026"};
  for (std::size_t run = 0; run <= 64; ++run) {
    const std::wstring& ender = enders[run % std::size(enders)];
    entries.emplace_back(L"K" + std::wstring(run, L'k') + ender + L"tail",
                         std::wstring(run, L'v') + ender + std::wstring(run % 19, L'w'));
  }
  return entries;
}

TEST(EntryDocumentTest, ComposedTextIsWhatTheDocumentPrints) {
  const struct {
    const char* name;
    Entries entries;
  } cases[] = {
      {"none", {}},
      {"plain", {{L"KSAllowVisit", L"1"}, {L"KSLastSendFile", L"/home/a b.txt"}}},
      {"empty value", {{L"KSVisitPassword", L""}}},
      {"markup and quotes", {{L"KSNick", L"a&b <c> \"d\" 'e' ]]>"}}},
      {"line ends", {{L"KSReply", L"one\r\ntwo\rthree\n"}}},
      {"control characters", {{L"KSReply", EveryControlCharacter()}}},
      {"control characters in a key", {{L"K\t\r\n" + EveryControlCharacter(), L"v"}}},
      {"markup in a key", {{L"a&b<c>\"d\"'e'", L"v"}}},
      {"blanks only", {{L"KSSpaces", L"   "}, {L"KSTab", L"\t"}}},
      {"Unicode", {{L"KSNick", L"Ünal 爱丽丝 \U0001F600"}, {L"键", L"值"}}},
      {"lone surrogates", {{L"KS\xD800", L"a\xDC00z"}, {L"KS\xDFFF", L"b"}}},
      {"NUL inside",
       {{std::wstring(L"K\0x", 3), std::wstring(L"v\0w", 3)},
        {L"KSOnlyNul", std::wstring(L"\0tail", 5)}}},
      {"empty key", {{L"", L"dropped"}, {L"KSKept", L"1"}}},
      {"key met again", {{L"KSA", L"first"}, {L"KSB", L"b"}, {L"KSA", L"second"}}},
      {"runs ending at every place of a block", RunsEndingEverywhere()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Composed(c.entries), Printed(c.entries));
  }
}

TEST(EntryDocumentTest, TooLargeADocumentIsRefusedWhole) {
  const std::wstring big(common::kMaxReadableFileSize / 5 + 1, L'\r');
  const std::wstring key = L"KSBig";
  const CommonFunc::EntryText entry(&key, &big);
  common::SecretBytes text{'x'};
  EXPECT_FALSE(CommonFunc::ComposeEntryDocument("User", {&entry, 1}, text).ok());
  EXPECT_TRUE(text.empty());
}

}  // namespace
