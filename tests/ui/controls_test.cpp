// The control handles over the widgets of a real template, driven as a
// user would drive them.
#include <QLineEdit>

#include "support/scripted_runtime.h"
#include "ui/combo_box.h"
#include "ui/control.h"
#include "ui/edit.h"
#include "ui/list_box.h"
#include "ui/test_dialogs.h"

namespace ui_test {
namespace {

using qlm_test::Click;
using qlm_test::SelectComboItem;
using qlm_test::SelectItems;
using qlm_test::SetItemChecked;
using qlm_test::Type;

// An id no control of the template has, used to get handles that are invalid from the start.
constexpr int kAbsent = 9999;

class ControlsTest : public UiTest {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests can use dialog_
  // without checking that it was created.
  void SetUp() override { ASSERT_TRUE(dialog_.Create(true).ok()); }

  // Counts the calls of a handler registered for `id`.
  int* Count(void (ui::Dialog::*registration)(int, ui::Dialog::Handler), int id) {
    // Each counter is its own heap object because the handler and the test both keep its raw
    // address. Plain ints in the vector would move when a later Count makes it grow.
    counters_.push_back(std::make_unique<int>(0));
    int* counter = counters_.back().get();
    (dialog_.*registration)(id, [counter] { ++*counter; });
    return counter;
  }

  ControlsDialog dialog_;
  std::vector<std::unique_ptr<int>> counters_;
};

// The first half asks for controls by the wrong kind or with an unknown id; the second half checks
// what an invalid handle answers: false from actions and state queries, an empty text, and -1
// wherever a number is expected.
TEST_F(ControlsTest, MissingControlsAndWrongKindsGiveInvalidHandlesThatChangeNothing) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The handles are looked up while the table is built, so each row already holds its result and
  // the loop only reports it under the row's name.
  const Case cases[] = {
      {"control absent", dialog_.GetItem(kAbsent).IsValid()},
      {"check box on an edit", dialog_.GetItem<ui::CheckBox>(1020).IsValid()},
      {"check box on a push button", dialog_.GetItem<ui::CheckBox>(1050).IsValid()},
      {"edit on a check box", dialog_.GetItem<ui::Edit>(1000).IsValid()},
      {"list on a combo", dialog_.GetItem<ui::ListBox>(1040).IsValid()},
      {"combo on a list", dialog_.GetItem<ui::ComboBox>(1030).IsValid()},
      {"button on a label", dialog_.GetItem<ui::Button>(1051).IsValid()},
      {"label on a button", dialog_.GetItem<ui::Label>(1050).IsValid()},
      {"link on a plain label", dialog_.GetItem<ui::Link>(1051).IsValid()},
      {"radio run on a check box", dialog_.GetRadioGroup(1000).IsValid()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.valid);
  }

  ui::Edit edit = dialog_.GetItem<ui::Edit>(kAbsent);
  EXPECT_FALSE(edit.Enable(true));
  EXPECT_FALSE(edit.IsEnabled());
  EXPECT_FALSE(edit.Show());
  EXPECT_FALSE(edit.IsVisible());
  EXPECT_FALSE(edit.SetFocus());
  EXPECT_FALSE(edit.SetText(L"x"));
  EXPECT_EQ(edit.GetText(), L"");
  EXPECT_FALSE(edit.SetLimitText(3));
  EXPECT_EQ(edit.GetLimitText(), -1);
  EXPECT_FALSE(edit.SetPasswordChar(L'*'));
  ui::ListBox list = dialog_.GetItem<ui::ListBox>(kAbsent);
  EXPECT_EQ(list.AddString(L"x"), -1);
  EXPECT_EQ(list.GetCount(), -1);
  // Entry data and indexes share -1 as the answer for "no such thing", so a caller storing -1 as
  // item data could not tell the two apart.
  EXPECT_EQ(list.GetItemData(0), -1);
  ui::ComboBox combo = dialog_.GetItem<ui::ComboBox>(kAbsent);
  EXPECT_EQ(combo.AddString(L"x"), -1);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(dialog_.GetItem<ui::CheckBox>(kAbsent).GetCheck(), -1);
}

// A handle may outlive the window it was taken from. It has to notice the loss by itself, since
// nothing here resets it.
TEST_F(ControlsTest, HandleTurnsInvalidWhenItsWindowGoes) {
  ui::Control check = dialog_.GetItem(1000);
  ASSERT_TRUE(check.IsValid());
  dialog_.DestroyWindow();
  // The widgets may be deleted only when the event loop next runs, so the posted events are worked
  // off before the handle is asked.
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(check.IsValid());
  EXPECT_FALSE(check.Enable(true));
}

// Disabling has to block both the focus set by code and the typing of a user, and enabling must
// bring the focus back within reach; hiding and showing are then checked as a pair.
TEST_F(ControlsTest, EnableShowAndFocus) {
  ui::Control edit = dialog_.GetItem(1020);
  EXPECT_TRUE(edit.Enable(false));
  EXPECT_FALSE(edit.IsEnabled());
  EXPECT_FALSE(edit.SetFocus()) << "a disabled control takes no focus";
  EXPECT_FALSE(Type(dialog_, 1020, L"typed")) << "nor input";
  edit.Enable(true);

  EXPECT_TRUE(edit.SetFocus());
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_FALSE(dialog_.GetItem(1021).HasFocus());

  EXPECT_TRUE(edit.IsVisible());
  EXPECT_TRUE(edit.Hide());
  EXPECT_FALSE(edit.IsVisible());
  EXPECT_TRUE(edit.Show());
  EXPECT_TRUE(edit.IsVisible());
}

// Qt reports a child of a hidden window as not visible. The handle instead answers with the
// control's own show state, so code can set up and query controls before the dialog is on screen.
TEST_F(ControlsTest, ShowStateIsTheControlsOwnWhileItsDialogIsHidden) {
  ControlsDialog hidden;
  ASSERT_TRUE(hidden.Create(false).ok());
  EXPECT_TRUE(hidden.GetItem(1050).IsVisible());
  hidden.GetItem(1050).Hide();
  EXPECT_FALSE(hidden.GetItem(1050).IsVisible());
}

// Runs one round trip per kind of control: the caption from the template is read first, then
// replaced and read back. The two edits, 1020 and 1022, start out empty.
TEST_F(ControlsTest, TextOfEveryKindOfControl) {
  struct Case {
    int id;
    std::wstring templateText;
  };
  const Case cases[] = {
      {1000, L"Test_Check"},
      {1010, L"Test_Radio_A"},
      {1050, L"Test_Button"},
      {1051, L"Test_Label"},
      {1052, L"Test_Link"},
      {1053, L"Test_Command_Link"},
      {1020, L""},
      {1022, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ui::Control control = dialog_.GetItem(c.id);
    EXPECT_EQ(control.GetText(), c.templateText);
    // The angle brackets and the ampersand would be eaten or changed if a caption were taken as
    // markup or as a shortcut mark, and the Chinese characters show that the text is not narrowed
    // on the way.
    const std::wstring replaced = L"Neu <&> \u4e2d\u6587";
    EXPECT_TRUE(control.SetText(replaced));
    EXPECT_EQ(control.GetText(), replaced);
  }
  EXPECT_TRUE(dialog_.GetItem<ui::Link>(1052).IsValid())
      << "a link caption set by code keeps the link";
}

// Setting the text from code must stay silent, or a handler that itself sets text would be called
// again by its own change. The counters are still 0 when the typing starts, so what they hold
// later comes from the user.
TEST_F(ControlsTest, TextChangeIsNotifiedForTheUserOnly) {
  int* lineChanges = Count(&ui::Dialog::OnTextChanged, 1020);
  int* multiLineChanges = Count(&ui::Dialog::OnTextChanged, 1022);

  dialog_.GetItem(1020).SetText(L"set by code");
  dialog_.GetItem(1022).SetText(L"set by code");
  EXPECT_EQ(*lineChanges, 0);
  EXPECT_EQ(*multiLineChanges, 0);

  ASSERT_TRUE(Type(dialog_, 1020, L"typed"));
  ASSERT_TRUE(Type(dialog_, 1022, L"typed\nover two lines"));
  // At least one notice is asked for, not exactly one, because typed text may reach the field in
  // several changes.
  EXPECT_GE(*lineChanges, 1);
  EXPECT_GE(*multiLineChanges, 1);
  EXPECT_EQ(dialog_.GetItem(1020).GetText(), L"typed");
  EXPECT_EQ(dialog_.GetItem(1022).GetText(), L"typed\nover two lines");
  EXPECT_FALSE(Type(dialog_, 1023, L"read only")) << "a read-only field takes no typing";
}

TEST_F(ControlsTest, CheckBoxStates) {
  ui::CheckBox plain = dialog_.GetItem<ui::CheckBox>(1000);
  ui::CheckBox tristate = dialog_.GetItem<ui::CheckBox>(1001);
  EXPECT_EQ(plain.GetCheck(), 0);
  EXPECT_TRUE(plain.SetCheck(1));
  EXPECT_TRUE(plain.IsChecked());
  // A refused state must leave the old one in place: the box was set to 1 above and still answers
  // 1 after the attempt at 2.
  EXPECT_FALSE(plain.SetCheck(2)) << "only a tristate box is indeterminate";
  EXPECT_EQ(plain.GetCheck(), 1);
  EXPECT_TRUE(tristate.SetCheck(2));
  EXPECT_EQ(tristate.GetCheck(), 2);

  int* clicks = Count(&ui::Dialog::OnClicked, 1000);
  plain.SetCheck(0);
  EXPECT_EQ(*clicks, 0) << "code setting the box is no click";
  // The box was just cleared by code, so this one click both raises the counter to 1 and leaves
  // the box checked.
  ASSERT_TRUE(Click(dialog_, 1000));
  EXPECT_EQ(*clicks, 1);
  EXPECT_TRUE(plain.IsChecked());
}

// The group is made from the id of its first radio and counts upwards: 1010, 1011 and 1012 are
// indexes 0, 1 and 2. Index -1 stands for no radio checked.
TEST_F(ControlsTest, RadioGroupIsTheRunOfConsecutiveRadioIds) {
  ui::RadioGroup group = dialog_.GetRadioGroup(1010);
  EXPECT_EQ(group.GetCount(), 3) << "1013 is a check box and ends the run";
  EXPECT_EQ(group.GetCheckedIndex(), -1);
  EXPECT_TRUE(group.SetCheckedIndex(2));
  EXPECT_EQ(group.GetCheckedIndex(), 2);
  // A user's click on 1011 moves the group from index 2 to 1, and 1012 must lose its mark, as the
  // radios exclude one another.
  ASSERT_TRUE(Click(dialog_, 1011));
  EXPECT_EQ(group.GetCheckedIndex(), 1);
  EXPECT_FALSE(dialog_.GetItem<ui::CheckBox>(1012).IsChecked());
  EXPECT_TRUE(group.SetCheckedIndex(-1));
  EXPECT_EQ(group.GetCheckedIndex(), -1) << "exclusive radios can still all be cleared";
  // With three radios the last index is 2, so 3 is refused.
  EXPECT_FALSE(group.SetCheckedIndex(3));
  // The run starts at the id asked for, not at the first radio of the template: from 1011 only
  // 1011 and 1012 are left.
  EXPECT_EQ(dialog_.GetRadioGroup(1011).GetCount(), 2);
}

TEST_F(ControlsTest, PasswordCharacterOnAndOff) {
  ui::Edit edit = dialog_.GetItem<ui::Edit>(1021);
  // The test goes down to the Qt widget to see the real echo mode, since the handle could
  // otherwise answer with a character it merely remembers.
  auto* line = qobject_cast<QLineEdit*>(edit.widget());
  ASSERT_NE(line, nullptr);
  EXPECT_NE(edit.GetPasswordChar(), 0) << "the template masks it";
  // The text is set while the field is masked and read again after each change of the mask; only
  // the display may change, never the content.
  edit.SetText(L"secret");

  EXPECT_TRUE(edit.SetPasswordChar(0));
  EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit.GetPasswordChar(), 0);
  EXPECT_EQ(edit.GetText(), L"secret");

  EXPECT_TRUE(edit.SetPasswordChar(L'*'));
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit.GetPasswordChar(), L'*');
  // Changing from one mask character to another, without going through 0, must also take effect
  // and be read back exactly.
  EXPECT_TRUE(edit.SetPasswordChar(L'\u25cf'));
  EXPECT_EQ(edit.GetPasswordChar(), L'\u25cf');
  EXPECT_EQ(edit.GetText(), L"secret");

  EXPECT_EQ(dialog_.GetItem<ui::Edit>(1020).GetPasswordChar(), 0);
  EXPECT_FALSE(dialog_.GetItem<ui::Edit>(1022).SetPasswordChar(L'*')) << "multi-line";
}

// Covers the single-line and the multi-line edit with the same steps, as Qt has a built-in length
// limit for the first kind only.
TEST_F(ControlsTest, LimitCutsWhatTheUserTypes) {
  for (int id : {1020, 1022}) {
    SCOPED_TRACE(id);
    ui::Edit edit = dialog_.GetItem<ui::Edit>(id);
    EXPECT_TRUE(edit.SetLimitText(5));
    EXPECT_EQ(edit.GetLimitText(), 5);
    ASSERT_TRUE(Type(dialog_, id, L"abcdefgh"));
    EXPECT_EQ(edit.GetText(), L"abcde");
    // Six characters are typed and five stay. Each takes three bytes in UTF-8, so a limit counted
    // in bytes would have cut after the first one.
    ASSERT_TRUE(Type(dialog_, id, L"\u4e2d\u6587\u5b57\u7b26\u4e32\u957f"));
    EXPECT_EQ(edit.GetText(), L"\u4e2d\u6587\u5b57\u7b26\u4e32") << "characters, not bytes";
    // A limit of 0 means no limit, not an empty field: all eight letters typed next are kept.
    EXPECT_TRUE(edit.SetLimitText(0));
    ASSERT_TRUE(Type(dialog_, id, L"abcdefgh"));
    EXPECT_EQ(edit.GetText(), L"abcdefgh");
  }
  EXPECT_TRUE(dialog_.GetItem<ui::Edit>(1022).IsMultiLine());
  EXPECT_FALSE(dialog_.GetItem<ui::Edit>(1020).IsMultiLine());
}

TEST_F(ControlsTest, SelectAllSelectsTheWholeText) {
  ui::Edit edit = dialog_.GetItem<ui::Edit>(1020);
  edit.SetText(L"whole text");
  EXPECT_EQ(edit.GetSelectedText(), L"");
  EXPECT_TRUE(edit.SelectAll());
  EXPECT_EQ(edit.GetSelectedText(), L"whole text");
}

// The inserted entry pushes the others down, giving Carol, Alice, Bob with the data 3, 1, 2.
// Deleting index 1 removes Alice, so Bob moves up to index 1 and brings his 2 along.
TEST_F(ControlsTest, ListEntriesKeepTheirItemData) {
  ui::ListBox list = dialog_.GetItem<ui::ListBox>(1030);
  EXPECT_EQ(list.AddString(L"Alice"), 0);
  EXPECT_EQ(list.AddString(L"Bob"), 1);
  EXPECT_EQ(list.InsertString(0, L"Carol"), 0);
  EXPECT_TRUE(list.SetItemData(0, 3));
  EXPECT_TRUE(list.SetItemData(1, 1));
  EXPECT_TRUE(list.SetItemData(2, 2));
  EXPECT_TRUE(list.DeleteString(1));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetText(1), L"Bob");
  EXPECT_EQ(list.GetItemData(1), 2) << "data moves with its entry";
  EXPECT_EQ(list.GetItemData(5), -1);
  EXPECT_FALSE(list.DeleteString(5));
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
}

// The same entries go into a list and a combo box, since both must search by the same rules.
TEST_F(ControlsTest, FindStringExactIgnoresCaseAndWrapsRound) {
  ui::ListBox list = dialog_.GetItem<ui::ListBox>(1031);
  for (const wchar_t* text : {L"alpha", L"Beta", L"ALPHA", L"alphabet"}) list.AddString(text);
  ui::ComboBox combo = dialog_.GetItem<ui::ComboBox>(1040);
  for (const wchar_t* text : {L"alpha", L"Beta", L"ALPHA", L"alphabet"}) combo.AddString(text);
  struct Case {
    int start;
    const wchar_t* text;
    int found;
  };
  // The search begins after the start index, and -1 begins at the top. From 0, "alpha" is found at
  // 2; from 2 it passes "alphabet", wraps round and ends at 0. The prefix "alp" and an empty text
  // match nothing.
  const Case cases[] = {
      {-1, L"Alpha", 0}, {0, L"alpha", 2}, {2, L"alpha", 0},
      {-1, L"beta", 1},  {-1, L"alp", -1}, {-1, L"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.text);
    EXPECT_EQ(list.FindStringExact(c.start, c.text), c.found);
    EXPECT_EQ(combo.FindStringExact(c.start, c.text), c.found);
  }
}

TEST_F(ControlsTest, MultipleSelection) {
  ui::ListBox list = dialog_.GetItem<ui::ListBox>(1030);
  for (const wchar_t* text : {L"a", L"b", L"c", L"d"}) list.AddString(text);
  EXPECT_TRUE(list.IsMultipleSelection());
  EXPECT_EQ(list.GetSelCount(), 0);
  EXPECT_EQ(list.GetCurSel(), -1);

  int* changes = Count(&ui::Dialog::OnSelectionChanged, 1030);
  // The entries are selected in the order 3, 1 so that the sorted answer 1, 3 shows the list's
  // order rather than the order of selection.
  EXPECT_TRUE(list.SetSel(3));
  EXPECT_TRUE(list.SetSel(1));
  EXPECT_EQ(list.GetSelItems(), (std::vector<int>{1, 3})) << "in list order";
  EXPECT_TRUE(list.GetSel(3));
  EXPECT_TRUE(list.SetSel(3, false));
  EXPECT_EQ(list.GetSelItems(), (std::vector<int>{1}));
  // Index -1 addresses every entry at once, which raises the count from one to all four.
  EXPECT_TRUE(list.SetSel(-1));
  EXPECT_EQ(list.GetSelCount(), 4);
  EXPECT_EQ(*changes, 0) << "selection made by code";

  // The user's choice replaces the full selection left by the code above, so only 0 and 2 remain;
  // GetCurSel then answers 0.
  ASSERT_TRUE(SelectItems(dialog_, 1030, {0, 2}));
  EXPECT_GE(*changes, 1);
  EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 2}));
  EXPECT_EQ(list.GetCurSel(), 0);
}

// In a list with single selection a new choice replaces the old one: after 2 and then 1, only 1 is
// selected. Index -1 clears the choice, and 3, one past the last entry, is refused.
TEST_F(ControlsTest, SingleSelection) {
  ui::ListBox list = dialog_.GetItem<ui::ListBox>(1031);
  for (const wchar_t* text : {L"a", L"b", L"c"}) list.AddString(text);
  EXPECT_FALSE(list.IsMultipleSelection());
  EXPECT_TRUE(list.SetCurSel(2));
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_TRUE(list.SetCurSel(1));
  EXPECT_EQ(list.GetSelItems(), (std::vector<int>{1}));
  EXPECT_TRUE(list.SetCurSel(-1));
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_FALSE(list.SetCurSel(3));
}

TEST_F(ControlsTest, CheckListEntriesCarryCheckBoxes) {
  ui::CheckList checks = dialog_.GetItem<ui::CheckList>(1032);
  ASSERT_TRUE(checks.IsValid());
  checks.AddString(L"Alice");
  checks.AddString(L"Bob");
  // Item data and check state belong to the same entry; the data is read again after the ticks to
  // show that neither overwrites the other.
  checks.SetItemData(1, 501);
  EXPECT_EQ(checks.GetCheck(0), 0);
  EXPECT_TRUE(checks.SetCheck(1, true));
  EXPECT_EQ(checks.GetCheck(1), 1);
  ASSERT_TRUE(SetItemChecked(dialog_, 1032, 0, true)) << "the user ticks an entry";
  EXPECT_EQ(checks.GetCheck(0), 1);
  EXPECT_EQ(checks.GetItemData(1), 501);
  // There are only entries 0 and 1. A missing entry answers -1, which differs from the 0 of an
  // unchecked one.
  EXPECT_EQ(checks.GetCheck(2), -1);
  EXPECT_FALSE(SetItemChecked(dialog_, 1031, 0, true)) << "a plain list has no check boxes";
}

TEST_F(ControlsTest, ComboItemsKeepOrderDataAndSelection) {
  ui::ComboBox combo = dialog_.GetItem<ui::ComboBox>(1040);
  const std::pair<const wchar_t*, int> items[] = {{L"System", 4}, {L"HTTP", 1}, {L"SOCKS", 2}};
  // AddString returns the index of the new entry, which is passed straight on so that each text
  // gets its own data.
  for (const auto& [text, data] : items) combo.SetItemData(combo.AddString(text), data);
  EXPECT_EQ(combo.GetCurSel(), -1) << "adding selects nothing";
  ASSERT_EQ(combo.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(combo.GetLBText(i), items[i].first);
    EXPECT_EQ(combo.GetItemData(i), items[i].second);
  }
  int* changes = Count(&ui::Dialog::OnSelectionChanged, 1040);
  EXPECT_TRUE(combo.SetCurSel(2));
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(*changes, 0);
  // Code chose index 2 without a notice, so the single notice counted here belongs to the user's
  // change to index 1.
  ASSERT_TRUE(SelectComboItem(dialog_, 1040, 1));
  EXPECT_EQ(*changes, 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_TRUE(combo.SetCurSel(-1));
  EXPECT_EQ(combo.GetCurSel(), -1);
  // Removing "System" moves "HTTP" to index 0, and its data 1 must move with it.
  EXPECT_TRUE(combo.DeleteString(0));
  EXPECT_EQ(combo.GetItemData(0), 1);
  EXPECT_EQ(combo.GetItemData(7), -1);
}

TEST_F(ControlsTest, LinksAndButtonsReportClicks) {
  for (int id : {1050, 1052, 1053}) {
    SCOPED_TRACE(id);
    // Each id gets a counter of its own, so a click reported under another control's id would show
    // up as a 0 here.
    int* clicks = Count(&ui::Dialog::OnClicked, id);
    ASSERT_TRUE(Click(dialog_, id));
    EXPECT_EQ(*clicks, 1);
  }
  EXPECT_TRUE(dialog_.GetItem<ui::Link>(1053).IsValid());
  EXPECT_FALSE(Click(dialog_, 1051)) << "a plain label is not clickable";
}

TEST_F(ControlsTest, FocusGainedIsNotified) {
  int* gained = Count(&ui::Dialog::OnFocusGained, 1021);
  // The focus is first put on another control, so that entering 1021 afterwards is a real change;
  // the counter must stay 0 until then.
  ASSERT_TRUE(qlm_test::Focus(dialog_, 1020));
  EXPECT_EQ(*gained, 0);
  ASSERT_TRUE(qlm_test::Focus(dialog_, 1021));
  EXPECT_EQ(*gained, 1);
}

TEST_F(ControlsTest, TabReachesALinkInOneStopAndLeavesItAtTheNext) {
  // The focus chain of the template runs button 1050, link 1052, command
  // link 1053; the label would otherwise take one stop with no link shown.
  ASSERT_TRUE(qlm_test::Focus(dialog_, 1050));
  qlm_test::PressKey(dialog_, Qt::Key_Tab);
  EXPECT_TRUE(dialog_.GetItem(1052).HasFocus());
  qlm_test::PressKey(dialog_, Qt::Key_Tab);
  EXPECT_TRUE(dialog_.GetItem(1053).HasFocus());
}

TEST_F(ControlsTest, ChildControlsListTheControlsWithoutInnerParts) {
  std::vector<std::wstring> texts;
  for (ui::Control& control : dialog_.ChildControls()) texts.push_back(control.GetText());
  for (const wchar_t* expected : {L"Test_Group", L"Test_Plain_Label", L"Btn_OK", L"Test_Link"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  for (ui::Control& control : dialog_.ChildControls()) {
    // Qt names the helper widgets inside its compound controls with the prefix qt_. They are not
    // controls of the template and must not appear in the list.
    EXPECT_FALSE(control.widget()->objectName().startsWith(QLatin1String("qt_")));
  }
}

}  // namespace
}  // namespace ui_test
