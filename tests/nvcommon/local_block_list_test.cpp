/*
 * Checks the local block list that QLMFunction keeps as one comma-separated user setting,
 * KSBlockUserList, and the rule for who counts as a friend. The fixture registers a fake setting
 * store with a fake core, and tests either go through the add, remove and query calls or set the
 * stored text directly. The store's recorded writes show when a call must leave the setting alone.
 * A missing user, a missing store or a failed write makes changes report failure, and nobody
 * counts as blocked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_setting_store.h"
#include "nvcommon/qlm_function.h"
#include "support/fake_core.h"

namespace {

using qlm_test::FakeAppCore;
using qlm_test::FakeSettingStore;

class LocalBlockListTest : public testing::Test {
 protected:
  LocalBlockListTest() {
    core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(&store));
  }
  // Reads the list through the public call, and fails the test if the call itself fails, so an
  // empty result is not mistaken for an empty list.
  std::vector<std::wstring> Blocked() {
    std::vector<std::wstring> ids;
    EXPECT_TRUE(QLMFunction::GetLocalBlockList(&core, ids));
    return ids;
  }
  FakeAppCore core;
  FakeSettingStore store;
};

TEST(FriendShipTest, OnlyWhenBothSidesAccepted) {
  struct Case {
    int relation1;
    int relation2;
    bool friends;
  };
  // Only the value 1 means accepted: 2 and -1 are non-zero and still do not count.
  const Case cases[] = {{1, 1, true},  {1, 0, false}, {0, 1, false},
                        {0, 0, false}, {2, 1, false}, {1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation1 << "," << c.relation2);
    EXPECT_EQ(QLMFunction::IsFriendShip(c.relation1, c.relation2), c.friends);
  }
}

TEST_F(LocalBlockListTest, IdsAreKeptAsTypedInTheUserSetting) {
  // "007" and "7" must both be stored: ids are text, and comparing them as numbers would merge the
  // two.
  for (const wchar_t* id : {L"1002", L"007", L"7", L"alice@norvo.example"})
    ASSERT_TRUE(QLMFunction::AddToLocalBlockList(&core, id)) << id;
  EXPECT_EQ(store.user[L"KSBlockUserList"], L"1002,007,7,alice@norvo.example");
  EXPECT_TRUE(QLMFunction::InLocalBlockList(&core, L"007"));
  EXPECT_TRUE(QLMFunction::InLocalBlockList(&core, L"alice@norvo.example"));
  // Ids are compared whole: neither a part of a blocked id nor more than it.
  for (const wchar_t* other : {L"0007", L"100", L"10", L"10020", L"1002,007", L"alice"})
    EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, other)) << other;
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L"ALICE@norvo.example"));
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L""));

  // Removing an id that is not listed succeeds, and "100" must not bite into "1002".
  ASSERT_TRUE(QLMFunction::RemoveFromLocalBlockList(&core, L"100"));
  EXPECT_EQ(store.user[L"KSBlockUserList"], L"1002,007,7,alice@norvo.example");
  // Takes out "7" alone; "007" ends in the same character and has to stay.
  ASSERT_TRUE(QLMFunction::RemoveFromLocalBlockList(&core, L"7"));
  EXPECT_EQ(Blocked(), (std::vector<std::wstring>{L"1002", L"007", L"alice@norvo.example"}));
  EXPECT_EQ(store.writes.back().key, L"KSBlockUserList");
}

TEST_F(LocalBlockListTest, NoChangeWritesNothing) {
  ASSERT_TRUE(QLMFunction::AddToLocalBlockList(&core, L"1002"));
  // Remembers the count after the first real change; both calls below succeed without adding a
  // write.
  const std::size_t writes = store.writes.size();
  EXPECT_TRUE(QLMFunction::AddToLocalBlockList(&core, L"1002")) << "already blocked";
  EXPECT_TRUE(QLMFunction::RemoveFromLocalBlockList(&core, L"1003")) << "never blocked";
  EXPECT_EQ(store.writes.size(), writes);
  EXPECT_EQ(Blocked(), std::vector<std::wstring>{L"1002"});
}

TEST_F(LocalBlockListTest, IdsThatCannotBeStoredAsThemselvesAreRefused) {
  // A comma separates stored items, so "1002,1003" would come back as two ids, and an empty id
  // would vanish on reading.
  for (const wchar_t* id : {L"", L"1002,1003", L","}) {
    SCOPED_TRACE(testing::Message() << "\"" << id << "\"");
    EXPECT_FALSE(QLMFunction::AddToLocalBlockList(&core, id));
  }
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(LocalBlockListTest, EmptyItemsOfTheStoredTextBlockNobody) {
  // Stray commas at the start, middle and end give empty items, which are skipped; otherwise the
  // empty id would count as blocked.
  store.user[L"KSBlockUserList"] = L",1002,,7,";
  EXPECT_EQ(Blocked(), (std::vector<std::wstring>{L"1002", L"7"}));
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L""));
}

TEST_F(LocalBlockListTest, WithoutAUserNothingIsBlockedAndChangesFail) {
  // The text is present but no user is loaded, so the refusals come from the missing user and not
  // from an empty list.
  store.user[L"KSBlockUserList"] = L"1002";
  store.userLoaded = false;
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L"1002"));
  EXPECT_FALSE(QLMFunction::AddToLocalBlockList(&core, L"1003"));
  EXPECT_FALSE(QLMFunction::RemoveFromLocalBlockList(&core, L"1002"));
  std::vector<std::wstring> ids;
  EXPECT_FALSE(QLMFunction::GetLocalBlockList(&core, ids));
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(LocalBlockListTest, AFailedWriteIsReported) {
  store.writeResult = -1;
  EXPECT_FALSE(QLMFunction::AddToLocalBlockList(&core, L"1002"));
  // After the failed write the id must not count as blocked, so the answer agrees with what the
  // store holds.
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L"1002"));
}

TEST_F(LocalBlockListTest, WithoutTheStoreNothingIsBlocked) {
  // Replaces the service registered by the fixture with none.
  core.Provide(qlm::kServiceSetting, nullptr);
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L"1002"));
  EXPECT_FALSE(QLMFunction::AddToLocalBlockList(&core, L"1002"));
}

}  // namespace
