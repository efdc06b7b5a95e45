/*
 * Checks the contact list, which is walked as a tree, and the XML text and file that hold
 * contacts. The list tests step through nodes with GetNextNode and read each contact through its
 * attribute pointer. The file tests format, parse, save and load whole vectors and compare them
 * with what went in. Only the missing-file test uses the disk, inside a test environment of its
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "nvunit/contact_list.h"
#include "nvunit/contacts_file.h"
#include "support/test_environment.h"

namespace {

using nvunit::Contact;

// A null node starts the walk, and each returned node is passed back to get the next. The root
// must be skipped before the cast below: its attribute 1 is null and would be dereferenced.
std::vector<std::wstring> WalkedUids(TamselUNIT::CTSTree* root, int& roots) {
  std::vector<std::wstring> uids;
  roots = 0;
  for (TamselUNIT::CTSTree* node = root->GetNextNode(nullptr, 0, 2); node != nullptr;
       node = root->GetNextNode(node, 0, 2)) {
    if (node->IsRoot()) {
      ++roots;
      EXPECT_EQ(node->GetAttribute(1, nullptr), nullptr);
      continue;
    }
    uids.push_back(static_cast<const qlm::ContactInfo*>(node->GetAttribute(1, nullptr))->uid);
  }
  return uids;
}

TEST(ContactListTest, WalksTheRootThenEveryContactInOrder) {
  // Uid 1002 appears twice on purpose: the list keeps both, so the size is 3.
  nvunit::ContactList list(
      {{L"1002", L"Bob", 1, 1}, {L"007", L"", 1, 0}, {L"1002", L"Bob 2", 1, 1}});
  int roots = 0;
  EXPECT_EQ(WalkedUids(list.root(), roots), (std::vector<std::wstring>{L"1002", L"007", L"1002"}));
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(list.size(), 3u);

  TamselUNIT::CTSTree* found = list.Find(L"007");
  ASSERT_NE(found, nullptr);
  const auto* info = static_cast<const qlm::ContactInfo*>(found->GetAttribute(1, nullptr));
  EXPECT_STREQ(info->displayName, L"");
  EXPECT_EQ(info->relation1, 1);
  EXPECT_EQ(info->relation2, 0);
  EXPECT_EQ(list.Find(L"7"), nullptr) << "uids match exactly";
  // Comparing node pointers tells Bob from Bob 2, whose uid is the same.
  EXPECT_EQ(list.Find(L"1002"), list.root()->GetNextNode(list.root(), 0, 2)) << "the first one";

  nvunit::ContactList other({{L"1", L"", 0, 0}});
  EXPECT_EQ(list.root()->GetNextNode(other.root(), 0, 2), nullptr)
      << "a foreign node ends the walk";
}

TEST(ContactListTest, AnEmptyListHasOnlyTheRoot) {
  nvunit::ContactList list;
  int roots = 0;
  EXPECT_TRUE(WalkedUids(list.root(), roots).empty());
  EXPECT_EQ(roots, 1);
}

TEST(ContactsFileTest, FormatAndParseRoundTrip) {
  const std::vector<Contact> contacts = {
      {L"1002", L"Bob", 1, 1},
      {L"alice@norvo.example", L"\u674e\u56db <&\"'>", 1, 0},
      {L"007", L"", -1, 2},
  };
  std::vector<Contact> read;
  ASSERT_TRUE(nvunit::ParseContactsXml(nvunit::FormatContactsXml(contacts), read).ok());
  EXPECT_EQ(read, contacts);
}

TEST(ContactsFileTest, ParseRules) {
  // The stale entry must vanish, since a successful parse replaces the vector instead of adding to
  // it.
  std::vector<Contact> read = {{L"stale", L"", 0, 0}};
  ASSERT_TRUE(nvunit::ParseContactsXml(
                  R"(<Contacts><Contact uid="1" name="A" relation1="1"/><Contact name="nobody"/>)"
                  R"(<Contact uid=""/><Other uid="2"/><Contact uid="3" relation1="x"/></Contacts>)",
                  read)
                  .ok());
  // Two of the five elements remain. A missing or empty uid and a foreign element are dropped,
  // while uid 3 stays with its unreadable relation as 0.
  EXPECT_EQ(read, (std::vector<Contact>{{L"1", L"A", 1, 0}, {L"3", L"", 0, 0}}));

  for (const char* bad : {"", "<Contacts>", "<Friends/>", "\xff\xfe"}) {
    SCOPED_TRACE(bad);
    std::vector<Contact> kept = {{L"1", L"", 0, 0}};
    EXPECT_EQ(nvunit::ParseContactsXml(bad, kept).code(), common::StatusCode::kCorruption);
    EXPECT_EQ(kept.size(), 1u) << "a failed read changes nothing";
  }
}

TEST(ContactsFileTest, AMissingFileIsTheEmptyList) {
  qlm_test::TestEnvironment env;
  // Nothing here creates the 501 folder, so the save below has to make it.
  const std::string path = (std::filesystem::path(env.root()) / "501" / "Contacts.xml").string();
  std::vector<Contact> read = {{L"stale", L"", 0, 0}};
  ASSERT_TRUE(nvunit::LoadContactsFile(common::RealFileSystem(), path, read).ok());
  EXPECT_TRUE(read.empty());

  ASSERT_TRUE(
      nvunit::SaveContactsFile(common::RealFileSystem(), path, {{L"1002", L"Bob", 1, 1}}).ok());
  ASSERT_TRUE(nvunit::LoadContactsFile(common::RealFileSystem(), path, read).ok());
  const std::vector<Contact> saved = {{L"1002", L"Bob", 1, 1}};
  EXPECT_EQ(read, saved);
}

}  // namespace
