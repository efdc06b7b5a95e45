/*
 * Drives CBlackListSetDlg through its controls and compares the rows it shows with the block list
 * that QLMFunction reports. Open queues a script and starts the dialog, so checks inside the
 * script see the open dialog, and checks after Open see what was kept. The scripts end the dialog
 * with Cancel, yet the ids added or removed before that stay so: changes take effect at once and
 * not on closing. The tests cover the order of rows, refused entries, ids kept as text, the
 * contact picker, a missing user and a product mode that hides the picker's button.
 */
#include <string>
#include <vector>

#include "contacts/black_list_set_dlg.h"
#include "dialog_fixture.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "ui/edit.h"
#include "ui/list_box.h"

namespace contacts_test {
namespace {

using qlm_test::Click;
using qlm_test::Focus;
using qlm_test::SelectItems;
using qlm_test::SetItemChecked;
using qlm_test::Type;
using Texts = std::vector<std::wstring>;

// Control ids from the dialog's template; the scripts reach the controls by these numbers, so they
// must change together with the template.
constexpr int kList = 1051;
constexpr int kEntry = 1066;
constexpr int kAdd = 1071;
constexpr int kSelectFromContacts = 1052;
constexpr int kRemove = 1053;

class BlackListSetDlgTest : public DialogTest {
 protected:
  // 1003 has no name, so its row shows the bare id, while the others show as name and id, such as
  // Bob(1002).
  BlackListSetDlgTest() {
    contacts.Use({{L"1002", L"Bob", 1, 1},
                  {L"1003", L"", 1, 1},
                  {L"1005", L"Dave", 1, 1},
                  {L"1006", L"Eve", 1, 1}});
  }
  // The script has to be queued before DoModal, which runs it and returns once the script has
  // ended the dialog. Each call builds a new dialog, which fills its list afresh.
  void Open(qlm_test::ScriptedRuntime::DialogScript script) {
    CBlackListSetDlg dialog(&core, 0);
    runtime->ExpectDialog(std::move(script));
    dialog.DoModal();
  }
  Texts Blocked() {
    Texts ids;
    EXPECT_TRUE(QLMFunction::GetLocalBlockList(&core, ids));
    return ids;
  }
};

TEST_F(BlackListSetDlgTest, OpensWithTheBlockedContactsInTreeOrderThenTheOtherBlockedIds) {
  // Added in the reverse of the expected order, so a list shown in stored order would fail. 9999
  // is not in the contact tree and therefore comes last.
  for (const wchar_t* id : {L"9999", L"1005", L"1002"}) QLMFunction::AddToLocalBlockList(&core, id);
  Open([](ui::Dialog& dialog) {
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"Bob(1002)", L"Dave(1005)", L"9999"}));
    EXPECT_EQ(EntryNumbers(dialog, kList), (std::vector<std::intptr_t>{1002, 1005, 9999}));
    EXPECT_TRUE(dialog.GetItem(kEntry).HasFocus());
    EXPECT_FALSE(dialog.GetItem(kRemove).IsEnabled()) << "nothing selected yet";
    EXPECT_TRUE(dialog.GetItem(kSelectFromContacts).IsVisible());
    SelectItems(dialog, kList, {0});
    EXPECT_TRUE(dialog.GetItem(kRemove).IsEnabled());
    Click(dialog, ui::kIdCancel);
  });
}

TEST_F(BlackListSetDlgTest, RefusedEntriesKeepTheTextSelectedAndFocused) {
  QLMFunction::AddToLocalBlockList(&core, L"1002");
  struct Case {
    const wchar_t* typed;
    const char* message;
  };
  // Blank input counts as empty, and that includes the ideographic space U+3000. Spaces around an
  // id are ignored when it is compared, so "  1002  " is found to be blocked already.
  const Case cases[] = {{L"", "Input_Valid_UID"},
                        {L"   ", "Input_Valid_UID"},
                        {L" \t\u3000", "Input_Valid_UID"},
                        {L"1003,1004", "Input_UID_No_Comma"},
                        {L" ,1003", "Input_UID_No_Comma"},
                        {L"1002", "User_Already_In_Black_List"},
                        {L"  1002  ", "User_Already_In_Black_List"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\"");
    // Messages pile up over the loop, so each case checks that exactly one was added to those
    // shown before it.
    const std::size_t shown = Messages().size();
    Open([&](ui::Dialog& dialog) {
      Type(dialog, kEntry, c.typed);
      // Moves the focus away from the entry field, so that HasFocus below shows the refusal
      // brought it back.
      Focus(dialog, kList);
      Click(dialog, kAdd);
      ui::Edit entry = dialog.GetItem<ui::Edit>(kEntry);
      EXPECT_EQ(entry.GetText(), c.typed);
      EXPECT_EQ(entry.GetSelectedText(), c.typed);
      EXPECT_TRUE(entry.HasFocus());
      EXPECT_EQ(EntryTexts(dialog, kList), Texts{L"Bob(1002)"});
      Click(dialog, ui::kIdCancel);
    });
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), Text(c.message));
    EXPECT_EQ(runtime->messages().back().caption, Text("Norvo"));
  }
  EXPECT_EQ(Blocked(), Texts{L"1002"});
}

TEST_F(BlackListSetDlgTest, TypedIdsAreBlockedAsTypedAndSurviveTheRemovalOfOthers) {
  Open([](ui::Dialog& dialog) {
    for (const wchar_t* id : {L"007", L"alice", L"1002", L"501@norvo.example", L"12345678901"}) {
      Type(dialog, kEntry, id);
      Click(dialog, kAdd);
      EXPECT_EQ(dialog.GetItem(kEntry).GetText(), L"") << "cleared after an add";
    }
    EXPECT_EQ(EntryTexts(dialog, kList),
              (Texts{L"007", L"alice", L"Bob(1002)", L"501", L"12345678901"}));
    EXPECT_EQ(EntryNumbers(dialog, kList)[1], 0) << "text that is not a number";
    // Rows 2 and 3 are Bob(1002) and 501; the rows around them keep their order.
    SelectItems(dialog, kList, {2, 3});
    Click(dialog, kRemove);
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"007", L"alice", L"12345678901"}));
    EXPECT_TRUE(dialog.GetItem(kRemove).IsEnabled()) << "stays enabled after a removal";
    Click(dialog, kRemove);  // nothing selected: nothing happens
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Blocked(), (Texts{L"007", L"alice", L"12345678901"}));

  // What follows must come from storage. Ids are compared as text, so 007 is found and 7 is not.
  Restart();
  EXPECT_TRUE(QLMFunction::InLocalBlockList(&core, L"007"));
  EXPECT_FALSE(QLMFunction::InLocalBlockList(&core, L"7"));
  Open([](ui::Dialog& dialog) {
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"007", L"alice", L"12345678901"}));
    Click(dialog, ui::kIdCancel);
  });
}

TEST_F(BlackListSetDlgTest, ReturnInTheEntryFieldAdds) {
  Open([](ui::Dialog& dialog) {
    Type(dialog, kEntry, L"1003");
    Focus(dialog, kEntry);
    // Return has to act as the Add button here and must not close the dialog.
    qlm_test::PressKey(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(EntryTexts(dialog, kList), Texts{L"1003"});
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Blocked(), Texts{L"1003"});
}

TEST_F(BlackListSetDlgTest, SelectFromContactsBlocksThePickedFriends) {
  Open([this](ui::Dialog& dialog) {
    // Queued before the click, because the click opens the picker as a nested modal dialog and
    // returns only when that has ended. The picker lists the contacts in tree order, so rows 0 and
    // 2 are 1002 and 1005.
    runtime->ExpectDialog([](ui::Dialog& picker) {
      SetItemChecked(picker, 1058, 0, true);
      SetItemChecked(picker, 1058, 2, true);
      Click(picker, ui::kIdOk);
    });
    Click(dialog, kSelectFromContacts);
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"Bob(1002)", L"Dave(1005)"}));
    runtime->ExpectDialog([](ui::Dialog& picker) {
      EXPECT_EQ(EntryTexts(picker, 1058), (Texts{L"1003", L"Eve(1006)"}))
          << "blocked ones left out";
      Click(picker, ui::kIdCancel);
    });
    Click(dialog, kSelectFromContacts);
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Blocked(), (Texts{L"1002", L"1005"}));
}

TEST_F(BlackListSetDlgTest, WithoutAUserAnAddIsRefusedWithAMessage) {
  LogOut();
  Open([](ui::Dialog& dialog) {
    EXPECT_TRUE(EntryTexts(dialog, kList).empty());
    // The add fails as a whole: no row appears, the typed id stays in the field for another try,
    // and a single message tells that the list was not saved.
    Type(dialog, kEntry, L"1003");
    Click(dialog, kAdd);
    EXPECT_TRUE(EntryTexts(dialog, kList).empty()) << "no entry that is not stored";
    EXPECT_EQ(dialog.GetItem(kEntry).GetText(), L"1003");
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Messages(), Texts{Text("Error_Block_List_Not_Saved")});
}

TEST_F(BlackListSetDlgTest, OutsideMode0SelectFromContactsIsHidden) {
  // Written before Open builds the dialog, so that the dialog starts in mode 3.
  WriteProductConfig("QLMMode=3\n");
  Open([](ui::Dialog& dialog) {
    ui::Control select = dialog.GetItem(kSelectFromContacts);
    EXPECT_FALSE(select.IsVisible());
    EXPECT_FALSE(select.IsEnabled());
    Click(dialog, ui::kIdCancel);
  });
}

}  // namespace
}  // namespace contacts_test
