/*
 * Checks the helpers behind the contact dialogs: splitting and joining the stored white list,
 * judging and numbering user ids, and building labels from the contact tree. The first tests need
 * text alone; the label tests put a tree behind a fake host core and then take it away again. Ids
 * are handled as text, and a number is derived from them without replacing them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact_tree_fixture.h"
#include "contacts/contact_label.h"
#include "contacts/user_ids.h"

namespace {

using Ids = std::vector<std::wstring>;

TEST(WhiteListTextTest, SplitRules) {
  struct Case {
    const wchar_t* stored;
    Ids ids;
  };
  // A comma at the start keeps the whole text as one entry. Elsewhere each comma splits, so a
  // double or final comma leaves an empty entry: "a,," gives three. An empty text gives no
  // entries, not one empty entry.
  const Case cases[] = {
      {L"", {}},
      {L"1002", {L"1002"}},
      {L"1002,007,alice@norvo.example", {L"1002", L"007", L"alice@norvo.example"}},
      {L"1002,,1003", {L"1002", L"", L"1003"}},
      {L"1002,", {L"1002", L""}},
      {L",1002,1003", {L",1002,1003"}},
      {L",", {L","}},
      {L"a,,", {L"a", L"", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored \"" << c.stored << "\"");
    EXPECT_EQ(contacts::SplitWhiteList(c.stored), c.ids);
  }
}

TEST(WhiteListTextTest, JoinRefusesATextBeyondTheLimit) {
  // The commas count towards the limit: 5 + 1 + 4 is 10 and fits, while 5 + 1 + 5 is 11 and gives
  // nullopt, not a shortened text.
  EXPECT_EQ(contacts::JoinWhiteList({}, 10), L"");
  EXPECT_EQ(contacts::JoinWhiteList({L"1002", L"", L"007"}, 10), L"1002,,007");
  EXPECT_EQ(contacts::JoinWhiteList({L"12345", L"6789"}, 10), L"12345,6789") << "exactly the limit";
  EXPECT_EQ(contacts::JoinWhiteList({L"12345", L"67890"}, 10), std::nullopt);
  EXPECT_EQ(contacts::JoinWhiteList({std::wstring(11, L'1')}, 10), std::nullopt);
}

TEST(UserIdTest, StorableIdsAndNumbers) {
  for (const wchar_t* id : {L"1002", L"007", L" 1002", L"alice@norvo.example", L"a b"})
    EXPECT_TRUE(contacts::IsStorableUserId(id)) << id;
  // Blank text is refused, though spaces beside other characters are fine. A comma is refused
  // because it separates the ids in the stored text.
  for (const wchar_t* id : {L"", L" ", L"   ", L"1002,1003", L","})
    EXPECT_FALSE(contacts::IsStorableUserId(id)) << "\"" << id << "\"";

  EXPECT_EQ(contacts::UserIdNumber(L"1002"), 1002);
  EXPECT_EQ(contacts::UserIdNumber(L"007"), 7);
  EXPECT_EQ(contacts::UserIdNumber(L"501@norvo.example"), 501);
  // 0 means that the text gives no number, so the number alone cannot identify a user.
  EXPECT_EQ(contacts::UserIdNumber(L"alice"), 0);
}

class ContactLabelTest : public testing::Test {
 protected:
  ContactLabelTest() : tree(core) {
    tree.Use({{L"1002", L"Bob", 1, 1},
              {L"1003@norvo.example/desktop", L"", 1, 1},
              {L"1004", L"\u674e\u56db", 0, 1}});
  }
  qlm_test::FakeAppCore core;
  // Declared after core because members are built in this order, and the tree registers itself
  // with core.
  contacts_test::ContactTree tree;
};

TEST_F(ContactLabelTest, NameWithIdElseTheShortId) {
  EXPECT_EQ(contacts::ContactLabel(&core, L"1002"), L"Bob(1002)");
  EXPECT_EQ(contacts::ContactLabel(&core, L"1004"), L"\u674e\u56db(1004)");
  // Without a name the label is cut at the @, so the domain and what follows it are dropped.
  EXPECT_EQ(contacts::ContactLabel(&core, L"1003@norvo.example/desktop"), L"1003")
      << "no display name";
  EXPECT_EQ(contacts::ContactLabel(&core, L"2000@norvo.example"), L"2000") << "not a contact";
  EXPECT_EQ(contacts::ContactLabel(&core, L""), L"");
  EXPECT_EQ(contacts::ContactLabel(nullptr, L"1002@norvo.example"), L"1002") << "no host core";
}

TEST_F(ContactLabelTest, PickerLabelFallsBackToTheWholeId) {
  // Takes the contact itself and needs no lookup. Without a name it keeps the id uncut, unlike
  // ContactLabel.
  EXPECT_EQ(contacts::PickerLabel({L"1002", L"Bob", 1, 1}), L"Bob(1002)");
  EXPECT_EQ(contacts::PickerLabel({L"1003@norvo.example/desktop", L"", 1, 1}),
            L"1003@norvo.example/desktop");
}

TEST_F(ContactLabelTest, TheTreeInOrderWithoutTheRoot) {
  const std::vector<nvunit::Contact> found = contacts::ContactsOfTree(&core);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], (nvunit::Contact{L"1002", L"Bob", 1, 1}));
  EXPECT_EQ(found[2].uid, L"1004");

  // First the service has no tree, then the service itself is gone. Both must give an empty list,
  // and the label falls back to the id.
  tree.data.tree = nullptr;
  EXPECT_TRUE(contacts::ContactsOfTree(&core).empty());
  core.Provide(qlm::kServiceDataCore, nullptr);
  EXPECT_TRUE(contacts::ContactsOfTree(&core).empty());
  EXPECT_EQ(contacts::ContactLabel(&core, L"1002"), L"1002");
}

}  // namespace
