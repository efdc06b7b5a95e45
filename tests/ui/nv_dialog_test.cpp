// The library's dialog base: Return and Escape reach its hooks first, the
// defaults end the dialog with OK / Cancel, and template texts that are
// resource keys are shown as their texts.
#include "nvcommon/nv_dialog.h"

#include <type_traits>

#include "support/scripted_runtime.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

using qlm_test::Click;
using qlm_test::Focus;
using qlm_test::PressKey;
using qlm_test::Type;

// Drives CNVDialog through scripted modal runs: a test queues a callback with ExpectDialog, and
// DoModal runs it on the shown dialog. KeyDialog counts the calls of the two key hooks and lets a
// test replace their decision; with no replacement the base class decides. A hook that returns
// true has dealt with the key, while false lets it travel on to Qt. Each callback leads to the
// dialog's end by a click, a key or a posted command. The assertions up front pin the base classes
// that CNVDialog offers.
static_assert(std::is_abstract_v<IQLMAutoLockWnd>);
static_assert(std::is_abstract_v<INVACLEventCallback>);
static_assert(std::is_base_of_v<IQLMAutoLockWnd, CNVDialog>);
static_assert(std::is_base_of_v<INVACLEventCallback, CNVDialog>);
static_assert(std::is_base_of_v<ui::Dialog, CNVDialog>);

class KeyDialog : public CNVDialog {
 public:
  explicit KeyDialog(int templateId = kControlsTemplate) : CNVDialog(templateId) {}

  // When set, they replace the base's decision.
  std::function<bool()> onReturn;
  std::function<bool()> onEscape;
  int returns = 0;
  int escapes = 0;
  std::wstring name;

  bool OnKeyReturn() override {
    // Counted before the decision, so calls of a replaced hook count too.
    ++returns;
    return onReturn ? onReturn() : CNVDialog::OnKeyReturn();
  }
  bool OnKeyEscape() override {
    ++escapes;
    return onEscape ? onEscape() : CNVDialog::OnKeyEscape();
  }

 protected:
  // Ties edit 1020 to name, which shows the tests whether the typed text was taken over when the
  // dialog ended.
  void DoDataExchange(ui::DataExchange& exchange) override { exchange.Text(1020, name); }
};

using NvDialogTest = UiTest;

// A focused push button takes Return itself and the hook is not asked. With the focus on an edit,
// check box or radio button, Return goes to the hook, whose default is OK. Escape goes to its hook
// even when a button has the focus.
TEST_F(NvDialogTest, ReturnPressesTheFocusedButtonElseOkAndEscapeIsCancel) {
  struct Case {
    const char* name;
    int focus;
    int key;
    int result;  // 0: the dialog stays open
    // Whether one of the two hooks must have run, and then exactly once.
    bool hooked;
    int clicks;  // of button 1050
  };
  // In "other button, Return" the key clicks button 1050 once, skips the hook and leaves the
  // dialog open, which is result 0. The script then cancels the dialog, so DoModal returns
  // kResultCancel.
  const Case cases[] = {
      {"edit, Return", 1020, Qt::Key_Return, ui::kResultOk, true, 0},
      {"edit, keypad Enter", 1020, Qt::Key_Enter, ui::kResultOk, true, 0},
      {"check box, Return", 1000, Qt::Key_Return, ui::kResultOk, true, 0},
      {"radio button, Return", 1010, Qt::Key_Return, ui::kResultOk, true, 0},
      {"Cancel, Return", ui::kIdCancel, Qt::Key_Return, ui::kResultCancel, false, 0},
      {"OK, Return", ui::kIdOk, Qt::Key_Return, ui::kResultOk, false, 0},
      {"other button, Return", 1050, Qt::Key_Return, 0, false, 1},
      {"edit, Escape", 1020, Qt::Key_Escape, ui::kResultCancel, true, 0},
      {"OK, Escape", ui::kIdOk, Qt::Key_Escape, ui::kResultCancel, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDialog dialog;
    int clicks = 0;
    dialog.OnClicked(1050, [&clicks] { ++clicks; });
    runtime().ExpectDialog([&c](ui::Dialog& shown) {
      Type(shown, 1020, L"typed");
      ASSERT_TRUE(Focus(shown, c.focus));
      PressKey(shown, c.key);
      EXPECT_EQ(shown.IsEnded(), c.result != 0);
      // Ends a dialog that the key left open.
      if (!shown.IsEnded()) Click(shown, ui::kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(), c.result != 0 ? c.result : ui::kResultCancel);
    EXPECT_EQ(dialog.returns + dialog.escapes, c.hooked ? 1 : 0);
    EXPECT_EQ(clicks, c.clicks);
    // The typed text reaches name only when the dialog ends with OK; any cancel leaves name empty.
    EXPECT_EQ(dialog.name, c.result == ui::kResultOk ? L"typed" : L"");
  }
}

TEST_F(NvDialogTest, ReturnInAMultiLineEditIsANewLine) {
  KeyDialog dialog;
  runtime().ExpectDialog([](ui::Dialog& shown) {
    ASSERT_TRUE(Focus(shown, 1022));
    PressKey(shown, Qt::Key_Return);
    EXPECT_FALSE(shown.IsEnded());
    EXPECT_EQ(shown.GetItem(1022).GetText(), L"\n");
    Click(shown, ui::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultCancel);
  // The multi-line edit used the key itself, so the hook was not asked.
  EXPECT_EQ(dialog.returns, 0);
}

TEST_F(NvDialogTest, OverridingHooksDecide) {
  KeyDialog posting;
  posting.onReturn = [&posting] {
    // Only queues the command: the dialog is still open when the key press returns and ends once
    // the command runs.
    posting.PostCommand(ui::kIdOk);
    return true;
  };
  runtime().ExpectDialog([](ui::Dialog& shown) {
    PressKey(shown, Qt::Key_Return);
    EXPECT_FALSE(shown.IsEnded()) << "posted: runs after the key";
  });
  EXPECT_EQ(posting.DoModal(), ui::kResultOk);

  KeyDialog swallowing;
  // Handled without any action, so Escape does not reach Qt's own rejection and the script has to
  // end the dialog with OK.
  swallowing.onEscape = [] { return true; };
  runtime().ExpectDialog([](ui::Dialog& shown) {
    PressKey(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown.IsEnded()) << "handled and ignored";
    Click(shown, ui::kIdOk);
  });
  EXPECT_EQ(swallowing.DoModal(), ui::kResultOk);
}

TEST_F(NvDialogTest, UnhandledKeysGoOnToTheToolkit) {
  struct Case {
    int key;
    int result;
  };
  for (const Case& c :
       {Case{Qt::Key_Return, ui::kResultOk}, Case{Qt::Key_Escape, ui::kResultCancel}}) {
    SCOPED_TRACE(c.key);
    KeyDialog dialog;
    // Both hooks decline, so the result has to come from Qt's handling of the key.
    dialog.onReturn = [] { return false; };
    dialog.onEscape = [] { return false; };
    runtime().ExpectDialog([&c](ui::Dialog& shown) {
      ASSERT_TRUE(Focus(shown, 1020));
      PressKey(shown, c.key);
    });
    // Return presses the default button (OK); Escape rejects (Cancel).
    EXPECT_EQ(dialog.DoModal(), c.result);
    // The hook was still asked, and just once, before the key went on.
    EXPECT_EQ(dialog.returns + dialog.escapes, 1);
  }
}

TEST_F(NvDialogTest, TemplateTextsThatAreResourceKeysAreTranslated) {
  KeyDialog dialog(kUnlockTemplate);
  runtime().ExpectDialog([](ui::Dialog& shown) {
    EXPECT_EQ(shown.GetWindowText(), L"Unlock");
    EXPECT_EQ(shown.GetItem(ui::kIdOk).GetText(), L"OK");
    EXPECT_EQ(shown.GetItem(ui::kIdCancel).GetText(), L"Cancel");
    // Checks only that the key has been replaced, not how the text is worded.
    EXPECT_NE(shown.GetItem(1109).GetText(), L"Setting_Locked_Need_Pwd");
    EXPECT_EQ(shown.GetItem(30002).GetText(), L"");
    Click(shown, ui::kIdCancel);
  });
  dialog.DoModal();

  KeyDialog untranslatable;
  runtime().ExpectDialog([](ui::Dialog& shown) {
    EXPECT_EQ(shown.GetItem(1000).GetText(), L"Test_Check") << "not a key: kept";
    Click(shown, ui::kIdCancel);
  });
  untranslatable.DoModal();
}

}  // namespace
}  // namespace ui_test
