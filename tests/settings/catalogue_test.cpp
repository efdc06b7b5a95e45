// Every id, name and default of both catalogue tables against the golden
// tables beside this file, so that a slip in the compiled tables shows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/catalogue_index.h"
#include "nvcommon/setting_catalogue.h"

namespace {

// One data line of a golden file: a decimal id, a tab, the name, a tab and the default, with both
// texts converted from UTF-8.
struct GoldenRow {
  int id;
  std::wstring name;
  std::wstring defaultValue;
};

// A file that cannot be opened gives no rows rather than an error; the size check in
// ExpectTableMatches then fails for a table that has entries.
std::vector<GoldenRow> ReadGolden(const std::string& file) {
  std::ifstream in(std::string(QLM_TEST_SOURCE_DIR) + "tests/settings/" + file);
  std::vector<GoldenRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Skipped lines add no row, so comments and blanks in a golden file do not shift the row index
    // that is compared with the ids.
    if (line.empty() || line[0] == '#') continue;
    const std::size_t nameStart = line.find('\t') + 1;
    // For "7<tab>KSName<tab>1" nameStart is 2 and defaultStart is 9, so the name takes 9 - 1 - 2 =
    // 6 characters. A line ending in the second tab gives an empty default.
    const std::size_t defaultStart = line.find('\t', nameStart) + 1;
    rows.push_back({std::stoi(line.substr(0, nameStart - 1)),
                    CStrConv::utf8_2_unicode(line.substr(nameStart, defaultStart - 1 - nameStart)),
                    CStrConv::utf8_2_unicode(line.substr(defaultStart))});
  }
  return rows;
}

void ExpectTableMatches(std::span<const nvcommon::SettingKey> table, const std::string& file) {
  const std::vector<GoldenRow> golden = ReadGolden(file);
  // The assertion leaves the function on a mismatch, because the loop below indexes the table by
  // the golden row count.
  ASSERT_EQ(table.size(), golden.size()) << file;
  for (std::size_t i = 0; i < golden.size(); ++i) {
    SCOPED_TRACE(file + " row " + std::to_string(i));
    EXPECT_EQ(table[i].id, golden[i].id);
    // An id is also the position in its table, counted from 0 without gaps, so a row inserted in
    // the middle renumbers those after it.
    EXPECT_EQ(golden[i].id, static_cast<int>(i));
    EXPECT_EQ(std::wstring(table[i].name), golden[i].name);
    EXPECT_EQ(std::wstring(table[i].defaultValue), golden[i].defaultValue);
    EXPECT_LE(golden[i].name.size(), static_cast<std::size_t>(nvcommon::kMaxKeyLength));
    EXPECT_LE(golden[i].defaultValue.size(), static_cast<std::size_t>(nvcommon::kMaxKeyLength));
  }
}

TEST(CatalogueTest, ApplicationTableMatchesGolden) {
  ExpectTableMatches(nvcommon::AppSettingKeys(), "app_keys.tsv");
}

TEST(CatalogueTest, UserTableMatchesGolden) {
  ExpectTableMatches(nvcommon::UserSettingKeys(), "user_keys.tsv");
}

// Values of these keys never reach a log line; exactly these are secrets.
TEST(CatalogueTest, PasswordKindIsExactlyTheSecrets) {
  const std::set<std::wstring> secrets = {
      L"KSProxyPasswd",         L"KSProxyIEPasswd",         L"KSVisitPassword",
      L"KSVisitRandomPassword", L"KSFolderSharePassword",   L"KSUnlockPassword",
      L"KSSettingUnlockPwd",    L"KSContactorBindPassword", L"KSExtContactorBindPassword"};
  for (auto table : {nvcommon::AppSettingKeys(), nvcommon::UserSettingKeys()}) {
    for (const nvcommon::SettingKey& key : table) {
      SCOPED_TRACE(CStrConv::unicode_2_utf8(key.name));
      const bool secret = secrets.count(key.name) != 0;
      // The lookup by name and the kind stored in the row are checked separately, and both must
      // agree with the set in both directions.
      EXPECT_EQ(nvcommon::IsPasswordKey(key.name), secret);
      EXPECT_EQ(key.kind == nvcommon::SettingKind::kPassword, secret);
    }
  }
}

TEST(CatalogueTest, FamiliesShareNoName) {
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    // One direction is enough: a name present in both families would be found while walking the
    // application table.
    EXPECT_EQ(nvcommon::FindKeyByName(key.name, nvcommon::SettingFamily::kUser), nullptr)
        << CStrConv::unicode_2_utf8(key.name);
  }
}

// The perfect hash finds every name at its place and nothing else: names
// that share its sampled characters, its length or a prefix with a key.
TEST(CatalogueTest, PositionsFindExactlyTheCatalogueNames) {
  int position = 0;
  for (auto table : {nvcommon::AppSettingKeys(), nvcommon::UserSettingKeys()}) {
    for (const nvcommon::SettingKey& key : table) {
      SCOPED_TRACE(CStrConv::unicode_2_utf8(key.name));
      EXPECT_EQ(nvcommon::CataloguePosition(key.name), position);
      EXPECT_EQ(nvcommon::CataloguePosition(std::wstring_view(key.name)), position);
      std::wstring changed = key.name;
      for (std::size_t at = 0; at < changed.size(); ++at) {
        changed[at] ^= 0x20;
        EXPECT_EQ(nvcommon::CataloguePosition(changed), -1) << "character " << at;
        changed[at] ^= 0x20;
      }
      EXPECT_EQ(nvcommon::CataloguePosition(changed + L"X"), -1);
      EXPECT_EQ(nvcommon::CataloguePosition(changed.substr(0, changed.size() - 1)), -1);
      EXPECT_EQ(nvcommon::CataloguePosition(std::wstring_view(key.name, 0)), -1);
      ++position;
    }
  }
  EXPECT_EQ(position, nvcommon::kCatalogueKeyCount);
  EXPECT_EQ(nvcommon::CataloguePosition(L""), -1);
  EXPECT_EQ(nvcommon::CataloguePosition(L"KSBenchApply0"), -1);
  EXPECT_EQ(nvcommon::CataloguePosition(std::wstring(200, L'K')), -1);
  // The user table's id of a position.
  EXPECT_EQ(nvcommon::CataloguePosition(L"KSNickBuffer"),
            nvcommon::kCatalogueUserFirst + UserKey::KSNickBuffer);
}

}  // namespace

namespace {

// Every compiled default is written as its key's kind says.
TEST(CatalogueTest, EveryDefaultIsOfItsKind) {
  for (auto table : {nvcommon::AppSettingKeys(), nvcommon::UserSettingKeys()}) {
    for (const nvcommon::SettingKey& key : table) {
      EXPECT_TRUE(nvcommon::IsValueOfKind(key.kind, key.defaultValue))
          << CStrConv::unicode_2_utf8(key.name);
    }
  }
}

TEST(CatalogueTest, ValuesAreOfTheirKindOnlyAsTheKindWritesThem) {
  using nvcommon::SettingKind;
  struct Case {
    SettingKind kind;
    const wchar_t* value;
    bool fits;
  };
  const Case cases[] = {
      {SettingKind::kInteger, L"3128", true},
      {SettingKind::kInteger, L"-1", true},
      {SettingKind::kInteger, L"007", true},
      {SettingKind::kInteger, L"9223372036854775807", true},
      {SettingKind::kInteger, L"-1234567890123456789", true},
      {SettingKind::kInteger, L"12345678901234567890", false},
      {SettingKind::kInteger, L"-", false},
      {SettingKind::kInteger, L"--1", false},
      {SettingKind::kInteger, L"abc", false},
      {SettingKind::kInteger, L"", false},
      {SettingKind::kInteger, L"12x", false},
      {SettingKind::kInteger, L" 1", false},
      {SettingKind::kInteger, L"+1", false},
      {SettingKind::kInteger, L"1-", false},
      {SettingKind::kInteger, L"1.5", false},
      {SettingKind::kRectangle, L"0,0,640,480", true},
      {SettingKind::kRectangle, L"-8,-8,1288,808", true},
      {SettingKind::kRectangle, L"0,0,640", false},
      {SettingKind::kRectangle, L"0,0,640,480,1", false},
      {SettingKind::kRectangle, L"0,,640,480", false},
      {SettingKind::kRectangle, L"0,0,640,", false},
      {SettingKind::kMode, L"10", true},
      {SettingKind::kMode, L"01", true},
      {SettingKind::kMode, L"1", false},
      {SettingKind::kMode, L"20", false},
      {SettingKind::kMode, L"100", false},
      {SettingKind::kText, L"anything, at all", true},
      {SettingKind::kList, L"1002,,x", true},
      {SettingKind::kPassword, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.value));
    EXPECT_EQ(nvcommon::IsValueOfKind(c.kind, c.value), c.fits);
    const bool anyText = c.kind == SettingKind::kText || c.kind == SettingKind::kList ||
                         c.kind == SettingKind::kPassword;
    EXPECT_EQ(nvcommon::KindRule(c.kind).empty(), anyText);
  }
}

}  // namespace
