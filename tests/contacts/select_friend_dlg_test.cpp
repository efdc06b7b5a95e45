/*
 * Drives the friend picker with scripted clicks and checks which contacts it offers and which ids
 * it returns. The fixture fills the contact tree and blocks one contact; Pick then queues a
 * script, runs the picker, checks the modal result and hands back the chosen ids. Those ids keep
 * their text from the tree and come in list order, whatever the label, the number or the order of
 * ticking.
 */
#include <string>
#include <vector>

#include "contacts/select_friend_dlg.h"
#include "dialog_fixture.h"
#include "nvcommon/qlm_function.h"
#include "ui/list_box.h"

namespace contacts_test {
namespace {

using qlm_test::Click;
using qlm_test::SetItemChecked;
using qlm_test::Type;
using Texts = std::vector<std::wstring>;

constexpr int kSelectAll = 1055;
constexpr int kList = 1058;
constexpr int kFilter = 1060;

// One value for each row now shown, 1 for ticked and 0 for clear. Entries hidden by the filter are
// not in it.
std::vector<int> Checks(ui::Dialog& dialog) {
  ui::CheckList list(dialog.FindWidget(kList));
  std::vector<int> checks;
  for (int i = 0; i < list.GetCount(); ++i) checks.push_back(list.GetCheck(i));
  return checks;
}

class SelectFriendDlgTest : public DialogTest {
 protected:
  SelectFriendDlgTest() {
    // Three of the six are offered. 1004 and 1006 each have a 0 among their last two values, and
    // 1005 is blocked below.
    contacts.Use({{L"1002", L"Bob", 1, 1},
                  {L"1003@norvo.example", L"", 1, 1},
                  {L"1004", L"Carol", 1, 0},
                  {L"1005", L"Dave", 1, 1},
                  {L"007", L"Bobby", 1, 1},
                  {L"1006", L"Eve", 0, 1}});
    QLMFunction::AddToLocalBlockList(&core, L"1005");
  }
  // Runs the picker with `script`; its result after OK.
  Texts Pick(int expectedResult, qlm_test::ScriptedRuntime::DialogScript script) {
    CSelectFriendDlg picker(&core, 0);
    runtime->ExpectDialog(std::move(script));
    EXPECT_EQ(picker.DoModal(), expectedResult);
    // Returned by value, so the ids outlive the picker.
    return picker.result();
  }
};

TEST_F(SelectFriendDlgTest, OffersTheFriendsWhoAreNotBlockedInTreeOrder) {
  Pick(ui::kResultCancel, [](ui::Dialog& dialog) {
    EXPECT_EQ(EntryTexts(dialog, kList),
              (Texts{L"Bob(1002)", L"1003@norvo.example", L"Bobby(007)"}));
    // The numbers cannot give the ids back, since 007 becomes 7 and the domain of 1003 is gone.
    // The result has to come from the tree's text.
    EXPECT_EQ(EntryNumbers(dialog, kList), (std::vector<std::intptr_t>{1002, 1003, 7}));
    EXPECT_EQ(Checks(dialog), (std::vector<int>{0, 0, 0}));
    Click(dialog, ui::kIdCancel);
  });
}

TEST_F(SelectFriendDlgTest, ToggleAllThenOkInListOrderWithTheIdsAsInTheTree) {
  const Texts picked = Pick(ui::kResultOk, [](ui::Dialog& dialog) {
    // Starts from a mixed state, where the button must tick the remaining rows and not flip each
    // one.
    SetItemChecked(dialog, kList, 1, true);
    Click(dialog, kSelectAll);
    EXPECT_EQ(Checks(dialog), (std::vector<int>{1, 1, 1})) << "some were clear: all ticked";
    Click(dialog, kSelectAll);
    EXPECT_EQ(Checks(dialog), (std::vector<int>{0, 0, 0})) << "all were ticked: all clear";
    // Row 2 is ticked before row 0, yet the result starts with 1002.
    SetItemChecked(dialog, kList, 2, true);
    SetItemChecked(dialog, kList, 0, true);
    Click(dialog, ui::kIdOk);
  });
  EXPECT_EQ(picked, (Texts{L"1002", L"007"}));
}

TEST_F(SelectFriendDlgTest, CancelReturnsNothing) {
  const Texts picked = Pick(ui::kResultCancel, [](ui::Dialog& dialog) {
    SetItemChecked(dialog, kList, 0, true);
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_TRUE(picked.empty());
}

TEST_F(SelectFriendDlgTest, TheFilterNarrowsTheEntriesAndKeepsTheirTicks) {
  const Texts picked = Pick(ui::kResultOk, [](ui::Dialog& dialog) {
    // Row 1 is 1003, which the filter hides next. The filter ignores case, so BOB finds both Bob
    // and Bobby.
    SetItemChecked(dialog, kList, 1, true);
    Type(dialog, kFilter, L"BOB");
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"Bob(1002)", L"Bobby(007)"}));
    Click(dialog, kSelectAll);
    EXPECT_EQ(Checks(dialog), (std::vector<int>{1, 1}));
    Type(dialog, kFilter, L"");
    EXPECT_EQ(Checks(dialog), (std::vector<int>{1, 1, 1})) << "hidden ticks kept";
    Type(dialog, kFilter, L"bobby");
    // Row 0 is now Bobby, who is row 2 of the full list. Clearing it must reach the entry behind
    // the row, or Bob would lose his tick instead.
    SetItemChecked(dialog, kList, 0, false);
    Type(dialog, kFilter, L"nobody");
    EXPECT_TRUE(EntryTexts(dialog, kList).empty());
    Click(dialog, ui::kIdOk);
  });
  EXPECT_EQ(picked, (Texts{L"1002", L"1003@norvo.example"})) << "ticks of hidden entries count";
}

TEST_F(SelectFriendDlgTest, WithoutAContactTreeTheListIsEmpty) {
  contacts.data.tree = nullptr;
  const Texts picked = Pick(ui::kResultOk, [](ui::Dialog& dialog) {
    EXPECT_TRUE(EntryTexts(dialog, kList).empty());
    // Toggling an empty list must change nothing, and OK still ends the picker.
    Click(dialog, kSelectAll);
    Click(dialog, ui::kIdOk);
  });
  EXPECT_TRUE(picked.empty());
}

}  // namespace
}  // namespace contacts_test
