/*
 * Checks reading and writing settings by numeric id through QLMFunction, against a fake store that
 * records its calls. The id leads through the catalogue to a key name, the core supplies the
 * store, and values travel as text in both directions, with integers converted on the way. The
 * tests look at the returned bool and value and at what the store noted in reads, refusedReads and
 * writes. A failed read leaves the caller's variable as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fake_setting_store.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "support/fake_core.h"

namespace {

using qlm_test::FakeAppCore;
using qlm_test::FakeSettingStore;

class SettingsByIdTest : public testing::Test {
 protected:
  SettingsByIdTest() { core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(&store)); }
  FakeAppCore core;
  FakeSettingStore store;
};

// KSAutoReplyContent is not in the store, so the answer is the default that the read passed along.
// The test takes that default from the catalogue instead of writing it out, so it still holds when
// the text is edited.
TEST_F(SettingsByIdTest, TextReadsNameTheKeyAndPassTheCatalogueDefault) {
  store.user[L"KSFileSavePath"] = L"/home/u/in";
  std::wstring path;
  ASSERT_TRUE(QLMFunction::GetUserSetting(&core, UserKey::KSFileSavePath, path));
  EXPECT_EQ(path, L"/home/u/in");

  std::wstring reply;
  ASSERT_TRUE(QLMFunction::GetUserSetting(&core, UserKey::KSAutoReplyContent, reply));
  const std::wstring catalogueDefault =
      nvcommon::FindUserKey(UserKey::KSAutoReplyContent)->defaultValue;
  EXPECT_EQ(reply, catalogueDefault);
  EXPECT_EQ(store.reads.back().key, L"KSAutoReplyContent");
  EXPECT_EQ(store.reads.back().defaultValue, catalogueDefault);

  store.app[L"KSProxyHost"] = L"proxy.local";
  std::wstring host;
  ASSERT_TRUE(QLMFunction::GetAppSetting(&core, AppKey::KSProxyHost, host));
  EXPECT_EQ(host, L"proxy.local");
}

// Sizes count characters and grow fourfold. 5000 characters fit neither 1024 nor 4096, so the
// third read, with 16384, brings the value.
TEST_F(SettingsByIdTest, BufferGrowsUntilTheValueFits) {
  store.user[L"KSRemoteConnectHistory"] = std::wstring(5000, L'x');
  std::wstring value;
  ASSERT_TRUE(QLMFunction::GetUserSetting(&core, UserKey::KSRemoteConnectHistory, value));
  EXPECT_EQ(value, std::wstring(5000, L'x'));
  ASSERT_EQ(store.reads.size(), 3u);
  EXPECT_EQ(store.reads[0].size, 1024);
  EXPECT_EQ(store.reads[1].size, 4096);
  EXPECT_EQ(store.reads[2].size, 16384);
}

// The largest buffer takes one megabyte: with a four-byte wchar_t that is 262144 characters, fewer
// than the 300000 stored. A value that does not fit is a failure, not a shortened text.
TEST_F(SettingsByIdTest, ValueBeyondTheLargestBufferFailsAndKeepsThePreset) {
  store.user[L"KSRemoteConnectHistory"] = std::wstring(300000, L'x');
  std::wstring value = L"preset";
  EXPECT_FALSE(QLMFunction::GetUserSetting(&core, UserKey::KSRemoteConnectHistory, value));
  EXPECT_EQ(value, L"preset");
  EXPECT_EQ(store.reads.back().size, static_cast<int>((1 << 20) / sizeof(wchar_t)));
}

// Numbers are read in base ten like strtol: leading blanks and a sign are accepted and reading
// stops at the first other character, so 0x10 gives 0 and 3x gives 3. Text without digits is a
// successful read of 0, and numbers too large for an int stop at INT_MAX or INT_MIN.
TEST_F(SettingsByIdTest, IntegerReadsFollowTheCRule) {
  struct Case {
    const wchar_t* stored;
    int expected;
  };
  const Case cases[] = {
      {L"42", 42},
      {L"  -7", -7},
      {L"+3x", 3},
      {L"abc", 0},
      {L"", 0},
      {L"99999999999", INT_MAX},
      {L"-99999999999", INT_MIN},
      {L"\t12 34", 12},
      {L"0x10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored \"" << c.stored << "\"");
    store.app[L"KSAppLogLevel"] = c.stored;
    // No row expects this preset, so a call that leaves the variable alone is noticed.
    int value = 555;
    ASSERT_TRUE(QLMFunction::GetAppSetting(&core, AppKey::KSAppLogLevel, value));
    EXPECT_EQ(value, c.expected);
  }
}

// For integers the caller's own value serves as the default: 17 goes to the store as text and is
// parsed from its answer. The variable must therefore be set before the call.
TEST_F(SettingsByIdTest, IntegerReadOfAnAbsentKeyAnswersThePreset) {
  int value = 17;
  ASSERT_TRUE(QLMFunction::GetUserSetting(&core, UserKey::KSForceTCPTrans, value));
  EXPECT_EQ(value, 17);
  EXPECT_EQ(store.reads.back().defaultValue, L"17");
  value = -3;
  ASSERT_TRUE(QLMFunction::GetUserSetting(&core, UserKey::KSForceTCPTrans, value));
  EXPECT_EQ(value, -3);
}

// With userLoaded off the fake refuses user reads, and the refusal must reach the caller as false
// even though a default was on offer.
TEST_F(SettingsByIdTest, FailedReadsKeepThePreset) {
  store.userLoaded = false;
  int number = 6;
  std::wstring text = L"preset";
  EXPECT_FALSE(QLMFunction::GetUserSetting(&core, UserKey::KSExitClearHistory, number));
  EXPECT_FALSE(QLMFunction::GetUserSetting(&core, UserKey::KSExitClearHistory, text));
  EXPECT_EQ(number, 6);
  EXPECT_EQ(text, L"preset");
  // A refusal is not a value that did not fit: the store is asked once per read.
  EXPECT_EQ(store.refusedReads.size(), 2u);
}

// A null core and a core without a setting service end the same way: false, with the variables
// untouched.
TEST_F(SettingsByIdTest, NoCoreOrNoStoreIsAFailure) {
  int number = 1;
  std::wstring text = L"kept";
  EXPECT_FALSE(QLMFunction::GetAppSetting(nullptr, AppKey::KSAutoStart, number));
  EXPECT_FALSE(QLMFunction::SetAppSetting(nullptr, AppKey::KSAutoStart, 1));
  FakeAppCore empty;
  EXPECT_FALSE(QLMFunction::GetUserSetting(&empty, UserKey::KSFileSavePath, text));
  EXPECT_FALSE(QLMFunction::SetUserSetting(&empty, UserKey::KSFileSavePath, L"x"));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(text, L"kept");
}

// Valid ids run from 0 to one below the count, so -1 and the count itself are the nearest wrong
// ones. The begin and end markers are enum values that name no setting and are refused as well.
TEST_F(SettingsByIdTest, IdsOutOfRangeAndMarkersAreRefusedWithoutAskingTheStore) {
  struct Case {
    bool user;
    int id;
  };
  const Case cases[] = {{false, -1},
                        {false, nvcommon::kAppKeyCount},
                        {true, -1},
                        {true, UserKey::KSKeyBegin},
                        {true, UserKey::KSKeyEnd},
                        {true, UserKey::KSExtKeyEnd},
                        {true, nvcommon::kUserKeyCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.user ? "user id " : "app id ") << c.id);
    int number = 9;
    std::wstring text = L"kept";
    // Each id goes through the integer and the text form of both getter and setter, since a check
    // missing from one of them would not show in the others.
    if (c.user) {
      EXPECT_FALSE(QLMFunction::GetUserSetting(&core, c.id, number));
      EXPECT_FALSE(QLMFunction::GetUserSetting(&core, c.id, text));
      EXPECT_FALSE(QLMFunction::SetUserSetting(&core, c.id, 1));
      EXPECT_FALSE(QLMFunction::SetUserSetting(&core, c.id, L"v"));
    } else {
      EXPECT_FALSE(QLMFunction::GetAppSetting(&core, c.id, number));
      EXPECT_FALSE(QLMFunction::GetAppSetting(&core, c.id, text));
      EXPECT_FALSE(QLMFunction::SetAppSetting(&core, c.id, 1));
      EXPECT_FALSE(QLMFunction::SetAppSetting(&core, c.id, L"v"));
    }
    EXPECT_EQ(number, 9);
    EXPECT_EQ(text, L"kept");
  }
  // Empty records after all rows show that the id is checked before the store is touched.
  EXPECT_TRUE(store.reads.empty());
  EXPECT_TRUE(store.writes.empty());
}

// Integers are stored as decimal text with their sign, so -1 becomes the two characters -1. A
// negative result from the store makes the write fail.
TEST_F(SettingsByIdTest, WritesCarryDecimalTextAndSucceedOnlyWhenTheStoreAccepts) {
  ASSERT_TRUE(QLMFunction::SetAppSetting(&core, AppKey::KSAppStartUpMode, 10));
  ASSERT_TRUE(QLMFunction::SetUserSetting(&core, UserKey::KSAllowVisitType, -1));
  ASSERT_TRUE(QLMFunction::SetUserSetting(&core, UserKey::KSExtQHRule, std::wstring(L"rule")));
  EXPECT_EQ(store.app[L"KSAppStartUpMode"], L"10");
  EXPECT_EQ(store.user[L"KSAllowVisitType"], L"-1");
  EXPECT_EQ(store.user[L"KSExtQHRule"], L"rule");

  store.writeResult = -1;
  EXPECT_FALSE(QLMFunction::SetAppSetting(&core, AppKey::KSAutoStart, 1));
  // The store accepts again, so the next failure can only come from the user settings not being
  // loaded.
  store.writeResult = 0;
  store.userLoaded = false;
  EXPECT_FALSE(QLMFunction::SetUserSetting(&core, UserKey::KSVisitPassword, std::wstring(L"p")));
}

}  // namespace
