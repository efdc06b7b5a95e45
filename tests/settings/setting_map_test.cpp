// The store's map: catalogue keys in their places, any other key in the
// hash map beside them, one interface for both.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "settings/setting_map.h"

namespace {

// What the map holds, in an ordered copy to compare with.
std::map<std::wstring, std::wstring> Contents(const SettingMap& map) {
  std::map<std::wstring, std::wstring> contents;
  for (const auto& [key, value] : map) EXPECT_TRUE(contents.emplace(key, value).second);
  EXPECT_EQ(contents.size(), map.size());
  return contents;
}

// A catalogue key of each family and keys outside it, one of them sharing a
// catalogue key's length and first characters.
const wchar_t* const kKeys[] = {L"KSAutoStart", L"KSNickBuffer", L"KSAutoStarX", L"", L"x"};

TEST(SettingMapTest, CatalogueAndOtherKeysBehaveAlike) {
  for (const wchar_t* key : kKeys) {
    SCOPED_TRACE(std::wstring_view(key).size());
    SettingMap map;
    EXPECT_EQ(map.find(key), map.end());
    EXPECT_TRUE(map.emplace(key, L"first").second);
    EXPECT_FALSE(map.emplace(std::wstring(key), L"second").second);
    EXPECT_EQ(map.find(key)->second, L"first");
    EXPECT_EQ(map.find(std::wstring_view(key))->first, key);
    EXPECT_FALSE(map.insert_or_assign(key, std::wstring(L"third")).second);
    EXPECT_EQ(map.find(key)->second, L"third");
    map.find(key)->second = L"";
    EXPECT_TRUE(map.contains(key));  // an empty value is a value
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.erase(key), 1u);
    EXPECT_EQ(map.erase(key), 0u);
    EXPECT_TRUE(map.empty());
    map[key] += L"made";
    EXPECT_EQ(map.find(key)->second, L"made");
  }
}

TEST(SettingMapTest, IterationCopyAndMoveKeepEveryEntryOnce) {
  SettingMap map;
  std::map<std::wstring, std::wstring> expected;
  for (const wchar_t* key : kKeys) {
    map.insert_or_assign(key, std::wstring(key) + L" value");
    expected[key] = std::wstring(key) + L" value";
  }
  EXPECT_EQ(Contents(map), expected);
  // The catalogue's keys first, in catalogue order.
  auto it = map.begin();
  EXPECT_EQ((it++)->first, L"KSAutoStart");
  EXPECT_EQ(it->first, L"KSNickBuffer");

  SettingMap copy = map;
  copy.erase(L"x");
  copy.erase(L"KSAutoStart");
  EXPECT_EQ(Contents(map), expected);
  SettingMap assigned;
  assigned.emplace(L"KSProxyHost", L"gone");
  assigned = copy;
  EXPECT_EQ(Contents(assigned), Contents(copy));

  SettingMap moved = std::move(map);
  EXPECT_EQ(Contents(moved), expected);
  EXPECT_TRUE(map.empty());  // NOLINT: left empty, as a hash map is
  assigned = std::move(moved);
  EXPECT_EQ(Contents(assigned), expected);
  assigned.clear();
  EXPECT_TRUE(assigned.empty());
  EXPECT_EQ(assigned.begin(), assigned.end());
}

// Maps that never held a catalogue key, or no longer do, copied, assigned
// and moved over maps that do, and the other way round.
TEST(SettingMapTest, MapsWithoutCatalogueKeysCopyAssignAndMove) {
  SettingMap withPlaces;
  withPlaces.emplace(L"KSAutoStart", L"1");
  withPlaces.emplace(L"x", L"2");
  SettingMap othersOnly;
  othersOnly.emplace(L"x", L"3");
  SettingMap emptied;
  emptied.emplace(L"KSNickBuffer", L"4");
  emptied.erase(L"KSNickBuffer");
  for (const SettingMap* from : {&othersOnly, &emptied, &withPlaces}) {
    const auto expected = Contents(*from);
    SettingMap copy(*from);
    EXPECT_EQ(Contents(copy), expected);
    SettingMap assigned = withPlaces;
    assigned = *from;
    EXPECT_EQ(Contents(assigned), expected);
    EXPECT_EQ(assigned.find(L"KSAutoStart") != assigned.end(), expected.contains(L"KSAutoStart"));
    SettingMap overEmpty;
    overEmpty = std::move(copy);
    EXPECT_EQ(Contents(overEmpty), expected);
    EXPECT_TRUE(copy.empty());  // NOLINT: left empty, as a hash map is
    EXPECT_EQ(copy.find(L"KSAutoStart"), copy.end());
    copy.emplace(L"KSAutoStart", L"again");  // a map moved from takes keys again
    EXPECT_EQ(copy.find(L"KSAutoStart")->second, L"again");
    overEmpty.clear();
    EXPECT_EQ(overEmpty.begin(), overEmpty.end());
  }
}

}  // namespace
