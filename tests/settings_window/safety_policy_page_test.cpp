// The Safety policy page in the sheet: the visit password rules and its
// digest, the stored password's placeholder, the white list (picker, rows
// removed, the white list dialog), the black list dialog, the settings lock
// and the options each mode offers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvunit/contact_list.h"
#include "support/wipe_recorder.h"
#include "ui/edit.h"
#include "ui/list_box.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SelectItems;
using qlm_test::SetChecked;
using qlm_test::SetItemChecked;
using qlm_test::Type;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::wstring>;

// Works the Safety policy page through its control ids and checks the messages shown and the user
// settings stored. A test puts settings in the store, runs a script on the page and reads the
// store again after the sheet has ended; dialogs opened from the page get scripts of their own,
// registered before the click that opens them. Edits stay in the page until OK or Apply, and
// Cancel drops them. The fixture supplies three contacts, 1002, 1003 and 1004, that the lists and
// the picker draw on.
constexpr int kAllowVisit = 1035;
constexpr int kRandom = 1036;
constexpr int kFixed = 1037;
constexpr int kSettingLock = 1038;
constexpr int kPassword = 1039;
constexpr int kOnlyListed = 1040;
constexpr int kWhiteList = 1041;
constexpr int kAddUsers = 1042;
constexpr int kRemoveUsers = 1043;
constexpr int kConfirm = 1045;
constexpr int kAllowFriends = 1050;
constexpr int kLockOnExit = 1068;
constexpr int kBlackList = 1071;
constexpr int kWhiteListDialog = 1072;

// The expected stored form of a visit password: the MD5 of its UTF-8 bytes as hex text. The
// conversion matters for non-ASCII passwords, whose wide characters would give other bytes.
std::wstring Digest(const std::wstring& password) {
  std::wstring hex;
  EXPECT_TRUE(QLMFunction::GetMd5String32(CStrConv::unicode_2_utf8(password), hex));
  return hex;
}

// Reads the rows from top to bottom as displayed, so a known contact gives Bob(1002) and not the
// bare id that is stored. It serves the page and the dialogs alike.
Texts EntryTexts(ui::Dialog& dialog, int id) {
  ui::ListBox list(dialog.FindWidget(id));
  Texts texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
  return texts;
}

class SafetyPolicyPageTest : public WindowTest {
 protected:
  SafetyPolicyPageTest() {
    // 1003 has no name on purpose: its row shows the bare id, while the others show name and id,
    // as in Carol(1004).
    contacts = std::make_unique<nvunit::ContactList>(std::vector<nvunit::Contact>{
        {L"1002", L"Bob", 1, 1}, {L"1003", L"", 1, 1}, {L"1004", L"Carol", 1, 1}});
    data.tree = contacts->root();
    for (const wchar_t* uid : {L"1002", L"1003", L"1004"}) data.contacts[uid] = contacts->Find(uid);
  }
  // Opens the sheet on the Safety policy page, runs `script`, and ends the
  // sheet with `end` unless the script did.
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script,
                int end = ui::kIdCancel) {
    runtime->ExpectSheet([&](ui::PropertySheet& sheet) {
      script(sheet, ShowPage(sheet, 111));
      if (!sheet.IsEnded()) Click(sheet, end);
    });
    EXPECT_EQ(service().ShowSettingsWnd(0, -1), 1);
  }
  static bool Checked(ui::Dialog& page, int id) {
    return page.GetItem<ui::CheckBox>(id).IsChecked();
  }
  // Chooses a fixed password and types it, then OK: the message shown, or
  // empty when the sheet took it.
  std::wstring ApplyFixedPassword(const std::wstring& typed, const std::wstring& confirmed) {
    std::wstring shown;
    WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
      SetChecked(page, kAllowVisit, true);
      Click(page, kFixed);
      // The result of Type is checked so that a field that does not take the text fails here,
      // before a message about some other input could confuse the case.
      EXPECT_TRUE(Type(page, kPassword, typed));
      EXPECT_TRUE(Type(page, kConfirm, confirmed));
      // Taken after typing and just before OK, so the one message counted below is the answer to
      // OK.
      const std::size_t before = Messages().size();
      Click(sheet, ui::kIdOk);
      if (!sheet.IsEnded()) {
        EXPECT_EQ(Messages().size(), before + 1);
        shown = Messages().back();
        EXPECT_EQ(page.GetItem(kPassword).GetText(), typed) << "the input stays";
      }
    });
    return shown;
  }

  std::unique_ptr<nvunit::ContactList> contacts;
};

TEST_F(SafetyPolicyPageTest, VisitPasswordRules) {
  struct Case {
    std::wstring typed;
    std::wstring confirmed;
    const char* message;  // nullptr: stored
  };
  // Five characters are too short and six are enough; 24 is the most the fields hold. ab******cd
  // has ten characters and a matching confirmation, so its refusal is down to the run of six
  // asterisks, which is also the page's placeholder.
  const Case cases[] = {
      {L"abcdef", L"abcdef", nullptr},
      {std::wstring(24, L'x'), std::wstring(24, L'x'), nullptr},
      {L"\u5bc6\u7801\u5bc6\u7801\u5bc6\u7801", L"\u5bc6\u7801\u5bc6\u7801\u5bc6\u7801", nullptr},
      {L"abcde", L"abcde", "Error_Visit_Pwd_Short"},
      {L"", L"", "Error_Visit_Pwd_Empty"},
      {L"abcdef", L"abcdeg", "Error_Visit_Pwd_Must_Confirm"},
      {L"abcdef", L"", "Error_Visit_Pwd_Must_Confirm"},
      {L"ab******cd", L"ab******cd", "Password_Char_Unvalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << CStrConv::unicode_2_utf8(c.typed) << "\"");
    // Starts each case without a stored password. A digest left by an accepted case would make the
    // fields open with the placeholder and would break the check that a refused case stores
    // nothing.
    SetUser(UserKey::KSVisitPassword, L"");
    SetUser(UserKey::KSAllowVisitType, L"0");
    const std::wstring shown = ApplyFixedPassword(c.typed, c.confirmed);
    if (c.message == nullptr) {
      EXPECT_EQ(shown, L"");
      EXPECT_EQ(User(UserKey::KSVisitPassword), Digest(c.typed));
      EXPECT_EQ(User(UserKey::KSAllowVisitType), L"1");
    } else {
      EXPECT_EQ(shown, Text(c.message));
      EXPECT_EQ(User(UserKey::KSVisitPassword), L"");
    }
  }
  EXPECT_EQ(env.Log().find("abcdef"), std::string::npos) << "no typed password in the log";
}

TEST_F(SafetyPolicyPageTest, TheVisitPasswordFieldsStopAt24Characters) {
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    SetChecked(page, kAllowVisit, true);
    Click(page, kFixed);
    for (int id : {kPassword, kConfirm}) {
      // 30 characters are typed and the first 24 stay: the limit is kept by the field during
      // input, with no message and before OK comes into play.
      Type(page, id, std::wstring(30, L'x'));
      EXPECT_EQ(page.GetItem(id).GetText(), std::wstring(24, L'x'));
    }
  });
}

TEST_F(SafetyPolicyPageTest, AStoredPasswordShowsThePlaceholderAndStaysWhenUntouched) {
  // secret1 has seven characters while the placeholder has six asterisks, so the page shows
  // neither the password nor its length. The store holds a digest, from which the password could
  // not be shown anyway.
  SetUser(UserKey::KSVisitPassword, Digest(L"secret1"));
  SetUser(UserKey::KSAllowVisitType, L"1");
  // The SetUser calls above change the very key that is checked at the end, so their events are
  // dropped before the sheet opens.
  ForgetEvents();
  WithPage(
      [](ui::PropertySheet&, ui::Dialog& page) {
        EXPECT_EQ(page.GetItem(kPassword).GetText(), L"******");
        EXPECT_EQ(page.GetItem(kConfirm).GetText(), L"******");
        EXPECT_TRUE(page.GetItem(kPassword).IsEnabled());
        Type(page, kConfirm, L"another1");  // the confirmation alone changes nothing
      },
      ui::kIdOk);
  EXPECT_EQ(User(UserKey::KSVisitPassword), Digest(L"secret1"));
  for (const std::wstring& key : ChangedKeys()) EXPECT_NE(key, L"702 KSVisitPassword");
}

// Edited and then typed back to exactly the placeholder: that is a typed
// password of six asterisks, refused as such; neither stored as a password
// nor taken for the untouched field.
TEST_F(SafetyPolicyPageTest, APasswordEditedBackToThePlaceholderIsRefused) {
  SetUser(UserKey::KSVisitPassword, Digest(L"secret1"));
  SetUser(UserKey::KSAllowVisitType, L"1");
  SetUser(UserKey::KSAllowVisit, L"1");
  ForgetEvents();
  WithPage(
      [this](ui::PropertySheet& sheet, ui::Dialog& page) {
        // The first text makes the field an edited one. Comparing its text with the placeholder
        // would then not do to tell whether it was touched, because the second text is the same
        // six asterisks.
        Type(page, kPassword, L"another1");
        Type(page, kPassword, L"******");
        Click(sheet, ui::kIdOk);
        EXPECT_FALSE(sheet.IsEnded());
        // Exactly one message, the one about characters: the page judges the asterisks as typed
        // input instead of skipping the password.
        EXPECT_EQ(Messages(), Texts{Text("Password_Char_Unvalid")});
      },
      ui::kIdCancel);
  EXPECT_EQ(User(UserKey::KSVisitPassword), Digest(L"secret1"));
  for (const std::wstring& key : ChangedKeys()) EXPECT_NE(key, L"702 KSVisitPassword");
}

// After an Apply the sheet stays open and its fields must count as untouched again. If the
// placeholder were taken for new input, the following OK would refuse it or store its digest in
// place of that of secret1.
TEST_F(SafetyPolicyPageTest, AfterApplyTheNewPasswordIsThePlaceholderAndASecondOkKeepsIt) {
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    SetChecked(page, kAllowVisit, true);
    Click(page, kFixed);
    Type(page, kPassword, L"secret1");
    Type(page, kConfirm, L"secret1");
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(page.GetItem(kPassword).GetText(), L"******");
    EXPECT_EQ(page.GetItem(kConfirm).GetText(), L"******");
    Click(sheet, ui::kIdOk);
    EXPECT_TRUE(sheet.IsEnded());
  });
  EXPECT_EQ(User(UserKey::KSVisitPassword), Digest(L"secret1"));
}

// Taken (stored as its digest) or dropped with Cancel, the typed visit
// password and its confirmation are wiped.
TEST_F(SafetyPolicyPageTest, TheTypedVisitPasswordsAreWiped) {
  for (int end : {ui::kIdOk, ui::kIdCancel}) {
    SCOPED_TRACE(end);
    // Between the two fixed parts, 12 characters together, stands the number of the closing
    // button. That keeps the text within the 24 allowed, so OK accepts it, and makes it differ
    // between the rounds.
    const std::wstring typed = L"Typed-" + std::to_wstring(end) + L"-visit";
    qlm_test::ForgetWipedTexts();
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          SetChecked(page, kAllowVisit, true);
          Click(page, kFixed);
          Type(page, kPassword, typed);
          Type(page, kConfirm, typed);
        },
        end);
    EXPECT_TRUE(qlm_test::WasWiped(typed));
  }
}

TEST_F(SafetyPolicyPageTest, WithTheRandomTypeATypedPasswordIsIgnored) {
  WithPage(
      [](ui::PropertySheet&, ui::Dialog& page) {
        SetChecked(page, kAllowVisit, true);
        Click(page, kFixed);
        // Three characters would be refused with the fixed type. Switching to random must drop
        // them from the check, so OK goes through without a message and no digest is stored.
        Type(page, kPassword, L"abc");
        Click(page, kRandom);
        EXPECT_FALSE(page.GetItem(kPassword).IsEnabled());
      },
      ui::kIdOk);
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(User(UserKey::KSVisitPassword), L"");
  EXPECT_EQ(User(UserKey::KSAllowVisitType), L"0");
}

// Nothing is stored, so there is no placeholder to stand for an earlier password and the empty
// field counts as missing. The refusal covers the type as well, which stays at 0.
TEST_F(SafetyPolicyPageTest, AFixedTypeWithoutAnyPasswordIsRefused) {
  WithPage([](ui::PropertySheet& sheet, ui::Dialog& page) {
    SetChecked(page, kAllowVisit, true);
    Click(page, kFixed);
    Click(sheet, ui::kIdOk);
    EXPECT_FALSE(sheet.IsEnded());
  });
  EXPECT_EQ(Messages(), Texts{Text("Error_Visit_Pwd_Empty")});
  EXPECT_EQ(User(UserKey::KSAllowVisitType), L"0");
}

TEST_F(SafetyPolicyPageTest, OnlyListedUsersNeedAWhiteListWhileVisitsAreAllowed) {
  WithPage([](ui::PropertySheet& sheet, ui::Dialog& page) {
    SetChecked(page, kAllowVisit, true);
    SetChecked(page, kOnlyListed, true);
    // The white list is empty, so nobody could visit and OK is refused. Turning visits off removes
    // the reason, and the same sheet then accepts OK.
    Click(sheet, ui::kIdOk);
    EXPECT_FALSE(sheet.IsEnded());
    SetChecked(page, kAllowVisit, false);
    EXPECT_FALSE(page.GetItem(kOnlyListed).IsEnabled());
    Click(sheet, ui::kIdOk);
    EXPECT_TRUE(sheet.IsEnded());
  });
  EXPECT_EQ(Messages(), Texts{Text("Error_Visit_No_Access")});
  EXPECT_EQ(User(UserKey::KSAllowVisit), L"0");
  // The box is disabled at that point but still ticked, and its value is stored all the same, so
  // the choice is there again when visits are allowed later.
  EXPECT_EQ(User(UserKey::KSSpecifyUserVisit), L"1");
}

TEST_F(SafetyPolicyPageTest, TheWhiteListTakesPickedContactsOnceAndLosesTheSelectedRows) {
  // Entries are texts and not numbers: 007 has to keep its zeros, and alice, who is no contact, is
  // listed as written. 1002 is already present, to see that picking it adds no second row.
  SetUser(UserKey::KSSpecifyUserList, L"007,1002,alice");
  WithPage(
      [this](ui::PropertySheet&, ui::Dialog& page) {
        SetChecked(page, kAllowVisit, true);
        SetChecked(page, kOnlyListed, true);
        EXPECT_EQ(EntryTexts(page, kWhiteList), (Texts{L"007", L"Bob(1002)", L"alice"}));
        // Registered ahead of the click on kAddUsers, because that click runs the picker and
        // returns after it has closed.
        runtime->ExpectDialog([](ui::Dialog& picker) {
          Click(picker, 1055);  // all three friends
          Click(picker, ui::kIdOk);
        });
        Click(page, kAddUsers);
        EXPECT_EQ(EntryTexts(page, kWhiteList),
                  (Texts{L"007", L"Bob(1002)", L"alice", L"1003", L"Carol(1004)"}));
        // Rows count from 0, so these are Bob(1002) and 1003. They are not neighbours: removing
        // row 1 moves 1003 from row 3 to row 2, and a removal that ignored the shift would take
        // Carol instead.
        SelectItems(page, kWhiteList, {1, 3});
        Click(page, kRemoveUsers);
        EXPECT_EQ(EntryTexts(page, kWhiteList), (Texts{L"007", L"alice", L"Carol(1004)"}));
      },
      ui::kIdOk);
  // The ids are stored in row order, joined by commas, without the names that the rows display.
  EXPECT_EQ(User(UserKey::KSSpecifyUserList), L"007,alice,1004");
}

// A stored white list as long as the page allows less `room` characters.
std::wstring WhiteListLeaving(std::size_t room) {
  // 19999 characters is the longest list the page stores, commas included. With room 4 the result
  // has 19995 characters, with room 5 it has 19994.
  const std::size_t limit = 19999 - room;
  std::wstring list;
  // Each further id takes 11 characters with its comma. The loop stops with 2 to 12 characters
  // left, so that a comma and at least one digit still fit. With room 4 it ends after 1817 ids at
  // 19986 characters.
  for (long long id = 1000000000; list.size() + 13 <= limit; ++id)
    list += (list.empty() ? L"" : L",") + std::to_wstring(id);
  // Fills up to the exact length with one last entry of sevens: with room 4 that is 19995 - 19986
  // - 1 = 8 digits, with room 5 it is 7.
  list += L"," + std::wstring(limit - list.size() - 1, L'7');
  return list;
}

// Picked contacts that would make the stored list pass its limit are not
// taken (none of them); what fits exactly is.
TEST_F(SafetyPolicyPageTest, APickThatWouldPassTheWhiteListsLimitIsRefusedWhole) {
  // Adding 1002 costs five characters with its comma. With four left the list would reach 20000
  // and is refused; with five left it reaches exactly 19999 and is taken.
  for (const std::size_t room : {std::size_t{4}, std::size_t{5}}) {
    SCOPED_TRACE(testing::Message() << room << " characters left");
    const std::wstring stored = WhiteListLeaving(room);
    ASSERT_EQ(stored.size(), 19999 - room);
    SetUser(UserKey::KSSpecifyUserList, stored);
    // Both options are stored beforehand, so the page opens with the white list and its buttons
    // enabled and the script can go straight to the picker.
    SetUser(UserKey::KSAllowVisit, L"1");
    SetUser(UserKey::KSSpecifyUserVisit, L"1");
    const std::size_t shown = Messages().size();
    WithPage(
        [&](ui::PropertySheet&, ui::Dialog& page) {
          const int rows = ui::ListBox(page.FindWidget(kWhiteList)).GetCount();
          runtime->ExpectDialog([](ui::Dialog& picker) {
            SetItemChecked(picker, 1058, 0, true);  // 1002: ",1002" takes five
            Click(picker, ui::kIdOk);
          });
          Click(page, kAddUsers);
          // The rows are compared before OK, which shows that a refused pick is turned away when
          // the picker closes and not just when the list is stored.
          EXPECT_EQ(ui::ListBox(page.FindWidget(kWhiteList)).GetCount(),
                    rows + (room == 5 ? 1 : 0));
        },
        ui::kIdOk);
    // OK ends the sheet in both rounds. After a refusal the earlier list is still valid, so it is
    // stored unchanged and the message from the pick remains the single one.
    if (room == 5) {
      EXPECT_EQ(Messages().size(), shown);
      EXPECT_EQ(User(UserKey::KSSpecifyUserList), stored + L",1002");
    } else {
      ASSERT_EQ(Messages().size(), shown + 1);
      EXPECT_EQ(Messages().back(), Text("Error_White_List_Too_Long"));
      EXPECT_EQ(User(UserKey::KSSpecifyUserList), stored);
    }
  }
}

// The white list dialog edits the list the page shows, picked contacts not
// applied yet included; its changes join the page's pending edits, which OK
// stores and Cancel drops.
TEST_F(SafetyPolicyPageTest, TheWhiteListDialogEditsThePagesListUntilOkOrCancel) {
  for (const int end : {ui::kIdOk, ui::kIdCancel}) {
    SCOPED_TRACE(end == ui::kIdOk ? "OK" : "Cancel");
    // Sets the starting values anew for each round, since the OK round stores a longer list and
    // turns friends' visits on.
    SetUser(UserKey::KSSpecifyUserList, L"1002");
    SetUser(UserKey::KSAllowFriendsVisit, L"0");
    WithPage(
        [this](ui::PropertySheet&, ui::Dialog& page) {
          SetChecked(page, kAllowVisit, true);
          SetChecked(page, kOnlyListed, true);
          SetChecked(page, kAllowFriends, true);
          runtime->ExpectDialog([](ui::Dialog& picker) {
            // Row 2 is the third contact of the fixture. Her entry is pending in the page when the
            // white list dialog opens, and the dialog must show it.
            SetItemChecked(picker, 1058, 2, true);  // Carol
            Click(picker, ui::kIdOk);
          });
          Click(page, kAddUsers);
          runtime->ExpectDialog([](ui::Dialog& dialog) {
            EXPECT_EQ(EntryTexts(dialog, 1082), (Texts{L"Bob(1002)", L"Carol(1004)"}));
            Type(dialog, 1066, L"1003");
            // Control ids belong to their own dialog: 1071 here adds the typed entry, while on the
            // page the same number opens the black list.
            Click(dialog, 1071);
            // The entry is already in the page's list when it was added, so ending this dialog
            // with Cancel does not take it back. The page's own OK or Cancel decides.
            Click(dialog, ui::kIdCancel);
          });
          Click(page, kWhiteListDialog);
          EXPECT_EQ(EntryTexts(page, kWhiteList), (Texts{L"Bob(1002)", L"Carol(1004)", L"1003"}));
          EXPECT_EQ(User(UserKey::KSSpecifyUserList), L"1002") << "nothing stored before OK";
          EXPECT_TRUE(Checked(page, kAllowFriends)) << "the pending edit stays";
        },
        end);
    // The order is that of adding: 1002 from the store, 1004 from the picker, 1003 from the
    // dialog.
    EXPECT_EQ(User(UserKey::KSSpecifyUserList), end == ui::kIdOk ? L"1002,1004,1003" : L"1002");
    EXPECT_EQ(User(UserKey::KSAllowFriendsVisit), end == ui::kIdOk ? L"1" : L"0");
  }
}

TEST_F(SafetyPolicyPageTest, TheBlackListDialogListsTheBlockedContacts) {
  // The contact is blocked through the core and not through the page, so the dialog has to read
  // the list itself. 1003 has no name and appears as its bare id.
  QLMFunction::AddToLocalBlockList(&core, L"1003");
  WithPage([this](ui::PropertySheet&, ui::Dialog& page) {
    runtime->ExpectDialog([](ui::Dialog& dialog) {
      EXPECT_EQ(EntryTexts(dialog, 1051), Texts{L"1003"});
      Click(dialog, ui::kIdCancel);
    });
    Click(page, kBlackList);
  });
  // The exact sequence also rules out a second dialog being opened by the one click.
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0, 143));
}

// Ticking the lock without a settings password first shows a message and then a dialog to set one.
// The first visit cancels that dialog, the second completes it and applies the lock on and off
// again.
TEST_F(SafetyPolicyPageTest, TheSettingsLockNeedsAPasswordAndFollowsTheBoxBothWays) {
  WithPage([this](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_FALSE(page.GetItem(kLockOnExit).IsEnabled());
    runtime->ExpectDialog([](ui::Dialog& dialog) { Click(dialog, ui::kIdCancel); });
    Click(page, kSettingLock);
    EXPECT_FALSE(Checked(page, kSettingLock)) << "cancelled: unticked again";
    EXPECT_FALSE(page.GetItem(kLockOnExit).IsEnabled());
  });
  // The message names the settings password, whose dialog comes next.
  EXPECT_EQ(Messages(), Texts{Text("Notify_No_Setting_Password")});
  EXPECT_THAT(runtime->modalRuns(), ElementsAre(0, 157));
  EXPECT_EQ(User(UserKey::KSSettingLock), L"0");

  WithPage([this](ui::PropertySheet& sheet, ui::Dialog& page) {
    runtime->ExpectDialog([](ui::Dialog& dialog) {
      Type(dialog, 1125, L"guard123");
      Click(dialog, ui::kIdOk);
    });
    Click(page, kSettingLock);
    EXPECT_TRUE(Checked(page, kSettingLock));
    EXPECT_TRUE(page.GetItem(kLockOnExit).IsEnabled());
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(User(UserKey::KSSettingLock), L"1");
    EXPECT_EQ(User(UserKey::KSSettingUnlockPwd), L"guard123");
    // The lock was 0 when the page opened and is 1 since the Apply. The page has to compare with
    // the applied value; measured against the opening one, the untick would look like no change
    // and would not be stored.
    SetChecked(page, kSettingLock, false);
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(User(UserKey::KSSettingLock), L"0") << "unticked after an Apply: off again";
  });
}

TEST_F(SafetyPolicyPageTest, AllowFriendsIsOfferedOnlyInMode0) {
  for (const char* mode : {"0", "1", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    // The mode is written before the sheet opens, and each mode gets a sheet of its own, so the
    // page is built anew under it.
    WriteProductConfig(std::string("QLMMode=") + mode + "\n");
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      // The std::string makes this a comparison of text; two const char pointers would be compared
      // by address.
      EXPECT_EQ(page.GetItem(kAllowFriends).IsVisible(), std::string(mode) == "0");
    });
  }
}

// Nothing is clicked before the first checks, so they show that opening the page sets the controls
// from the stored options and not just from changes to the boxes.
TEST_F(SafetyPolicyPageTest, ControlsFollowTheOptionsWhenThePageOpens) {
  SetUser(UserKey::KSAllowVisit, L"1");
  SetUser(UserKey::KSAllowVisitType, L"0");
  SetUser(UserKey::KSSpecifyUserVisit, L"0");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_TRUE(Checked(page, kAllowVisit));
    EXPECT_TRUE(Checked(page, kRandom));
    EXPECT_FALSE(page.GetItem(kPassword).IsEnabled()) << "random password: nothing to type";
    EXPECT_TRUE(page.GetItem(kOnlyListed).IsEnabled());
    for (int id : {kWhiteList, kAddUsers, kRemoveUsers, kWhiteListDialog})
      EXPECT_FALSE(page.GetItem(id).IsEnabled()) << id;
    // The list is empty at this point, which OK would refuse while visits are allowed. The default
    // Cancel closes the sheet without that check getting in the way.
    SetChecked(page, kOnlyListed, true);
    for (int id : {kWhiteList, kAddUsers, kRemoveUsers, kWhiteListDialog})
      EXPECT_TRUE(page.GetItem(id).IsEnabled()) << id;
  });
}

}  // namespace
}  // namespace window_test
