// Dialogs built from templates: creation and its failures, data exchange,
// commands, and the ways a modal run ends under the scripted runtime and
// under QDialog::exec().
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "support/scripted_runtime.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/native_window.h"
#include "ui/qt_runtime.h"
#include "ui/test_dialogs.h"
#include "ui/window_hold.h"

namespace ui_test {
namespace {

using qlm_test::Click;
using qlm_test::PressKey;
using qlm_test::SetChecked;
using qlm_test::Type;

using DialogTest = UiTest;

// Creation can fail in two ways that callers can tell apart: no template with that id, and a
// template whose text cannot be read as a form. Either way the dialog object stays usable and
// behaves as one without a window.
TEST_F(DialogTest, MissingOrBrokenTemplateFailsCleanly) {
  WriteTemplate(4300, "this is not a form");
  struct Case {
    int templateId;
    common::StatusCode code;
  };
  for (const Case& c : {Case{kMissingTemplate, common::StatusCode::kNotFound},
                        Case{4300, common::StatusCode::kCorruption}}) {
    SCOPED_TRACE(c.templateId);
    ControlsDialog modeless(0, c.templateId);
    const common::Status status = modeless.Create(true);
    EXPECT_EQ(status.code(), c.code) << status.ToString();
    EXPECT_FALSE(modeless.IsWindow());
    EXPECT_FALSE(modeless.UpdateData(true));
    EXPECT_FALSE(modeless.PostCommand(1));

    ControlsDialog modal(0, c.templateId);
    // DoModal returns no status, so a failed creation shows as its own result value. No script is
    // queued, because the run must end before the runtime would need one.
    EXPECT_EQ(modal.DoModal(), ui::kResultFailed);
    EXPECT_TRUE(modal.events.empty()) << "no hook ran";
  }
}

TEST_F(DialogTest, CreatingTwiceIsRefused) {
  ControlsDialog dialog;
  ASSERT_TRUE(dialog.Create(false).ok());
  EXPECT_FALSE(dialog.Create(false).ok());
  // A single "init" shows that the refused second call did not run the initialisation again on the
  // living window.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init"}));
}

TEST_F(DialogTest, TemplateWithAPlainWidgetRootStillMakesADialog) {
  ControlsDialog dialog(0, kFirstPage);
  // The script is queued before DoModal because it runs inside that call. It has to end the dialog
  // itself, here with Escape, which gives the cancel result.
  runtime().ExpectDialog([](ui::Dialog& shown) {
    EXPECT_EQ(shown.GetWindowText(), L"Page_First");
    EXPECT_TRUE(Type(shown, 1100, L"inside"));
    PressKey(shown, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultCancel);
}

// Follows the fields to the controls and back: values are set before creation, checked in the
// controls, changed as a user would change them, and read into the fields again.
TEST_F(DialogTest, DataExchangeBothWays) {
  ControlsDialog dialog;
  dialog.check = 1;
  dialog.tristate = 2;
  dialog.radio = 1;
  dialog.name = L"Ann";
  dialog.secret = L"pw";
  dialog.notes = L"line one\nline two";
  dialog.combo = 1;
  // The combo box needs its entries before UpdateData(false) copies the fields out, because the
  // field holds index 1 and an empty box has nothing to select there.
  dialog.onInit = [&dialog] {
    ui::ComboBox combo = dialog.GetItem<ui::ComboBox>(1040);
    combo.AddString(L"first");
    combo.AddString(L"second");
    dialog.UpdateData(false);
  };
  ASSERT_TRUE(dialog.Create(true).ok());

  EXPECT_TRUE(dialog.GetItem<ui::CheckBox>(1000).IsChecked());
  EXPECT_EQ(dialog.GetItem<ui::CheckBox>(1001).GetCheck(), 2);
  EXPECT_EQ(dialog.GetRadioGroup(1010).GetCheckedIndex(), 1);
  EXPECT_EQ(dialog.GetItem(1020).GetText(), L"Ann");
  // This test sets no limit; the 20 comes from the dialog's own set-up.
  EXPECT_EQ(dialog.GetItem<ui::Edit>(1020).GetLimitText(), 20);
  EXPECT_EQ(dialog.GetItem(1021).GetText(), L"pw");
  EXPECT_EQ(dialog.GetItem(1022).GetText(), L"line one\nline two");
  EXPECT_EQ(dialog.GetItem<ui::ComboBox>(1040).GetCurSel(), 1);

  // These changes touch the controls only. The fields keep their old values until UpdateData(true)
  // below; control 1001 is left alone, so its state 2 must come back unchanged.
  SetChecked(dialog, 1000, false);
  // Control 1012 is the third radio of the run that starts at 1010, hence the expected index 2.
  Click(dialog, 1012);
  Type(dialog, 1020, L"Bea \u4e2d\u6587");
  Type(dialog, 1021, L"");
  qlm_test::SelectComboItem(dialog, 1040, 0);
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.check, 0);
  EXPECT_EQ(dialog.tristate, 2);
  EXPECT_EQ(dialog.radio, 2);
  EXPECT_EQ(dialog.name, L"Bea \u4e2d\u6587");
  EXPECT_EQ(dialog.secret, L"");
  EXPECT_EQ(dialog.combo, 0);
  EXPECT_TRUE(dialog.missing.empty());

  dialog.GetRadioGroup(1010).SetCheckedIndex(-1);
  dialog.UpdateData(true);
  EXPECT_EQ(dialog.radio, -1) << "no radio checked";
  // The run has three radios, so 7 points at none. The group was already cleared above, and
  // writing such an index must leave it clear.
  dialog.radio = 7;
  dialog.UpdateData(false);
  EXPECT_EQ(dialog.GetRadioGroup(1010).GetCheckedIndex(), -1)
      << "an index past the run checks none";
}

// The fields of template 900 bound to controls that template 901 lacks.
TEST_F(DialogTest, DataExchangeSkipsControlsTheTemplateLacks) {
  ControlsDialog dialog(0, kFirstPage);
  dialog.name = L"kept";
  ASSERT_TRUE(dialog.Create(false).ok());
  // Absent controls are no error: the exchange still succeeds and leaves their fields as they
  // were.
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.name, L"kept");
  // The list follows the order of the exchange. The id 1020 stands in it twice because that
  // control is looked up in two steps.
  EXPECT_EQ(dialog.missing, (std::vector<int>{1000, 1001, 1010, 1020, 1020, 1021, 1022, 1040}));
}

TEST_F(DialogTest, InitialFocusGoesToTheFirstControlUnlessTheDialogPlacedIt) {
  ControlsDialog placedByLayer;
  ASSERT_TRUE(placedByLayer.Create(true).ok());
  EXPECT_TRUE(placedByLayer.GetItem(1000).HasFocus());

  ControlsDialog placedItself;
  // Returning false from the initialisation tells the layer that the dialog has placed the focus
  // itself. With true the layer would move it to the first control, 1000, as in the case above.
  placedItself.initReturns = false;
  placedItself.onInit = [&placedItself] { placedItself.GetItem(1021).SetFocus(); };
  ASSERT_TRUE(placedItself.Create(true).ok());
  EXPECT_TRUE(placedItself.GetItem(1021).HasFocus());
}

// One way of ending a modal run, with the result and the exact order of hooks it must lead to.
struct EndCase {
  const char* name;
  std::function<void(ui::Dialog&)> script;
  int result;
  std::vector<std::string> events;
  // The test framework finds this function by the argument's type and prints the name instead of
  // the raw bytes of the struct.
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class ModalEndTest : public UiTest, public testing::WithParamInterface<EndCase> {};

// Each case first changes the name field and then ends the dialog its own way. The member holds
// "before" until the controls are saved, so its final value tells whether the saving took place.
TEST_P(ModalEndTest, EndsByItsOwnLogic) {
  ControlsDialog dialog;
  dialog.name = L"before";
  runtime().ExpectDialog([](ui::Dialog& shown) {
    Type(shown, 1020, L"after");
    GetParam().script(shown);
  });
  EXPECT_EQ(dialog.DoModal(), GetParam().result);
  EXPECT_EQ(dialog.events, GetParam().events);
  EXPECT_EQ(dialog.name, GetParam().result == ui::kResultOk ? L"after" : L"before")
      << "only OK saves the controls";
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_EQ(dialog.GetWindow(), 0u);
}

// The hook for OK or Cancel comes before the destruction, and the window still exists when the
// latter is reported. EndDialog called directly, as in the last case, runs neither of the two
// hooks.
const std::vector<std::string> kOkEvents = {"init", "ok", "destroy with window"};
const std::vector<std::string> kCancelEvents = {"init", "cancel", "destroy with window"};

// The lambda at the end turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, ModalEndTest,
    testing::Values(
        EndCase{"OkButton", [](ui::Dialog& d) { Click(d, ui::kIdOk); }, ui::kResultOk, kOkEvents},
        EndCase{"CancelButton", [](ui::Dialog& d) { Click(d, ui::kIdCancel); }, ui::kResultCancel,
                kCancelEvents},
        EndCase{"ReturnPressesTheDefaultButton", [](ui::Dialog& d) { PressKey(d, Qt::Key_Return); },
                ui::kResultOk, kOkEvents},
        EndCase{"Escape", [](ui::Dialog& d) { PressKey(d, Qt::Key_Escape); }, ui::kResultCancel,
                kCancelEvents},
        EndCase{"CloseBox", [](ui::Dialog& d) { ui::SendClose(d.GetWindow()); }, ui::kResultCancel,
                kCancelEvents},
        EndCase{"PostedClose", [](ui::Dialog& d) { ui::PostClose(d.GetWindow()); },
                ui::kResultCancel, kCancelEvents},
        EndCase{"PostedOkCommand", [](ui::Dialog& d) { d.PostCommand(ui::kIdOk); }, ui::kResultOk,
                kOkEvents},
        EndCase{"EndDialogWithAnyValue",
                [](ui::Dialog& d) { d.EndDialog(42); },
                42,
                {"init", "destroy with window"}}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// SendClose goes through the same cancel step as the button. When that step declines to end the
// dialog, the window must stay visible and the run must go on, so the script still needs OK to
// finish.
TEST_F(DialogTest, CloseBoxLeavesTheDialogOpenWhenCancelRefuses) {
  ControlsDialog dialog;
  dialog.cancelEnds = false;
  runtime().ExpectDialog([](ui::Dialog& shown) {
    ui::SendClose(shown.GetWindow());
    EXPECT_TRUE(ui::IsWindowVisible(shown.GetWindow()));
    EXPECT_FALSE(shown.IsEnded());
    Click(shown, ui::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
}

// The scripted runtime must never hang on a dialog nobody ends. It cancels the run and records a
// message, both for a script that does nothing and for a dialog with no script at all.
TEST_F(DialogTest, ScriptLeavingTheDialogOpenIsCancelledAndRecorded) {
  ControlsDialog dialog;
  runtime().ExpectDialog([](ui::Dialog&) {});
  EXPECT_EQ(dialog.DoModal(), ui::kResultCancel);
  // Taking the failures also empties the record: the second check below sees only its own message.
  EXPECT_EQ(runtime().TakeFailures(),
            (std::vector<std::string>{"dialog 900 was left open by its script"}));

  ControlsDialog unexpected;
  EXPECT_EQ(unexpected.DoModal(), ui::kResultCancel);
  EXPECT_EQ(runtime().TakeFailures(),
            (std::vector<std::string>{"dialog 900 ran without a script"}));
}

// No script is queued. A run already ended by the initialisation must return its result without
// asking the runtime for one.
TEST_F(DialogTest, DialogEndedDuringInitialisationRunsNoScript) {
  ControlsDialog dialog;
  dialog.onInit = [&dialog] { dialog.EndDialog(ui::kResultOk); };
  EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
  EXPECT_EQ(runtime().pendingScripts(), 0u);
}

// Scripts are used up in the order they were queued. The first belongs to the outer dialog; its
// click on 1050 starts the inner run, which takes the second and must finish before the first goes
// on to click OK.
TEST_F(DialogTest, NestedModalRunsTakeTheNextScripts) {
  ControlsDialog outer;
  ControlsDialog inner(0, kUnlockTemplate);
  int innerResult = 0;
  outer.OnClicked(1050, [&] { innerResult = inner.DoModal(); });
  runtime().ExpectDialog([](ui::Dialog& shown) {
    Click(shown, 1050);
    Click(shown, ui::kIdOk);
  });
  runtime().ExpectDialog([](ui::Dialog& shown) {
    EXPECT_EQ(shown.templateId(), kUnlockTemplate);
    Click(shown, ui::kIdCancel);
  });
  EXPECT_EQ(outer.DoModal(), ui::kResultOk);
  EXPECT_EQ(innerResult, ui::kResultCancel);
  EXPECT_EQ(runtime().modalRuns(), (std::vector<int>{kControlsTemplate, kUnlockTemplate}));
}

TEST_F(DialogTest, ClickHandlersReplaceOkAndCancelAndTakeOtherIds) {
  ControlsDialog dialog;
  std::vector<int> clicked;
  // This handler does not end the dialog, so the click on OK is recorded and the dialog stays
  // open.
  dialog.OnClicked(ui::kIdOk, [&] { clicked.push_back(ui::kIdOk); });
  dialog.OnClicked(3, [&] {
    clicked.push_back(3);
    dialog.EndDialog(ui::kResultCancel);
  });
  runtime().ExpectDialog([](ui::Dialog& shown) {
    Click(shown, ui::kIdOk);
    EXPECT_FALSE(shown.IsEnded()) << "the handler decides, not OnOK";
    EXPECT_FALSE(shown.SendCommand(77)) << "a command nobody handles";
    // The posted command is still waiting when the script returns. The runtime works it off before
    // it judges whether the dialog was left open, so the run ends through the handler of id 3.
    shown.PostCommand(3);
    EXPECT_FALSE(shown.IsEnded()) << "posted, not run yet";
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultCancel);
  EXPECT_EQ(clicked, (std::vector<int>{ui::kIdOk, 3}));
}

// The dialog deletes itself when its window is destroyed, here from inside its own click handler.
// The flag lives in the test because the object can no longer be asked.
TEST_F(DialogTest, ModelessDialogDestroysItsWindowAndMayReleaseItself) {
  bool deleted = false;
  struct SelfReleasing : ControlsDialog {
    explicit SelfReleasing(bool& flag) : deleted(flag) { ReleaseOnDestroy(true); }
    ~SelfReleasing() override { deleted = true; }
    bool& deleted;
  };
  // Made with new and never deleted here, since it releases itself; after the cancel click the
  // pointer must not be used.
  auto* dialog = new SelfReleasing(deleted);
  dialog->OnClicked(ui::kIdCancel, [dialog] { dialog->DestroyWindow(); });
  ASSERT_TRUE(dialog->Create(true).ok());
  // The handle is copied while the dialog exists, so that the window can still be asked about
  // after the object has gone.
  const NativeWindow window = dialog->GetWindow();
  ASSERT_TRUE(ui::IsWindowVisible(window));

  ASSERT_TRUE(Click(*dialog, ui::kIdCancel));  // from one of its own handlers
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(ui::IsWindow(window)) << "gone at once, deleted later";
  // Working off the posted events runs any deletion that was put off, and the handle must stay
  // invalid through it.
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(ui::IsWindow(window));
}

TEST_F(DialogTest, OnDestroyRunsWhileTheWindowExists) {
  ControlsDialog dialog;
  ASSERT_TRUE(dialog.Create(true).ok());
  EXPECT_TRUE(dialog.DestroyWindow());
  // The second call finds no window and changes nothing, so the destruction appears only once in
  // the events.
  EXPECT_FALSE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "destroy with window"}));
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_EQ(dialog.GetWindow(), 0u);
}

// A Qt parent deletes its children, so the window can vanish without DestroyWindow being called.
// The dialog must notice this and still release itself.
TEST_F(DialogTest, WindowDeletedWithItsOwnerIsSeenAsDestroyed) {
  auto owner = std::make_unique<QWidget>();
  owner->show();
  bool deleted = false;
  struct Owned : ControlsDialog {
    Owned(NativeWindow parent, bool& flag) : ControlsDialog(parent), deleted(flag) {
      ReleaseOnDestroy(true);
    }
    ~Owned() override { deleted = true; }
    bool& deleted;
  };
  auto* dialog = new Owned(ui::WindowOf(owner.get()), deleted);
  ASSERT_TRUE(dialog->Create(true).ok());
  EXPECT_EQ(dialog->widget()->parentWidget(), owner.get());
  // This deletes the owner and, through it, the dialog's window; the flag shows that the dialog
  // object followed at once, without any event loop.
  owner.reset();
  EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, PostedCommandOfAGoneDialogIsDropped) {
  int runs = 0;
  {
    // The inner scope destroys the dialog while its command is still queued, before the events are
    // worked off below. A command delivered anyway would reach an object that no longer exists.
    ControlsDialog dialog;
    dialog.OnClicked(1050, [&runs] { ++runs; });
    ASSERT_TRUE(dialog.Create(false).ok());
    EXPECT_TRUE(dialog.PostCommand(1050));
  }
  qlm_test::ProcessPostedEvents();
  EXPECT_EQ(runs, 0);
}

// A caption given before there is a window is kept and wins over the template's; the second dialog
// shows that the template's caption is used when none was given.
TEST_F(DialogTest, CaptionSetBeforeCreationReplacesTheTemplates) {
  ControlsDialog dialog;
  EXPECT_EQ(dialog.GetWindowText(), L"");
  dialog.SetWindowText(L"Own caption");
  ASSERT_TRUE(dialog.Create(false).ok());
  EXPECT_EQ(dialog.GetWindowText(), L"Own caption");
  dialog.SetWindowText(L"Later");
  EXPECT_EQ(dialog.GetWindowText(), L"Later");

  ControlsDialog fromTemplate;
  ASSERT_TRUE(fromTemplate.Create(false).ok());
  EXPECT_EQ(fromTemplate.GetWindowText(), L"Test_Caption");
}

// The desktop runtime: a real QDialog::exec() loop, ended from inside it.
class DesktopRuntimeTest : public UiTest {
 protected:
  // The base class is constructed first, so this replaces whatever runtime was in place by then.
  // From here on DoModal runs a real event loop and no scripts are taken.
  DesktopRuntimeTest() { ui::InstallRuntime(std::make_unique<ui::QtRuntime>()); }
};

TEST_F(DesktopRuntimeTest, ExecEndsByTheDialogsOwnLogic) {
  struct Case {
    const char* name;
    std::function<void(ui::Dialog&)> action;
    int result;
  };
  const Case cases[] = {
      {"ok", [](ui::Dialog& d) { Click(d, ui::kIdOk); }, ui::kResultOk},
      {"escape", [](ui::Dialog& d) { PressKey(d, Qt::Key_Escape); }, ui::kResultCancel},
      {"posted close", [](ui::Dialog& d) { ui::PostClose(d.GetWindow()); }, ui::kResultCancel},
      {"end dialog", [](ui::Dialog& d) { d.EndDialog(5); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlsDialog dialog;
    bool wasModal = false;
    // The timer is started before DoModal but can fire only once that call runs its event loop,
    // which is how the action reaches an open dialog. The captured locals stay alive because
    // DoModal returns only after the action.
    QTimer::singleShot(0, [&] {
      wasModal = dialog.modalWindow() != nullptr && dialog.modalWindow()->isModal();
      c.action(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog.IsWindow());
  }
}

// A lock hides a modal dialog, which ends Qt's exec(); the run must go on
// and end only by the dialog's own logic, after it has been shown again.
TEST_F(DesktopRuntimeTest, AModalRunHiddenAndShownAgainGoesOn) {
  ControlsDialog dialog;
  std::vector<std::string> seen;
  // Each step starts the next one's timer from inside the loop. The waits of 20 milliseconds give
  // a run that wrongly ends on hiding the time to do so, which would be recorded as "gone".
  QTimer::singleShot(0, [&] {
    ui::HideWindow(dialog.GetWindow());
    QTimer::singleShot(20, [&] {
      seen.push_back(dialog.IsWindow() ? "still there" : "gone");
      ui::ShowWindow(dialog.GetWindow());
      QTimer::singleShot(20, [&] { Click(dialog, ui::kIdOk); });
    });
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
  EXPECT_EQ(seen, std::vector<std::string>{"still there"});
}

// Held as the lock holds a window of the module made while it is locked.
class HeldDialog : public ControlsDialog {
 protected:
  common::Status OnCreate() override {
    // The hold is placed during creation, before the base class goes on, so the window is already
    // held when the modal run would show it.
    ui::HoldHidden(GetWindow());
    return ui::Dialog::OnCreate();
  }
};

TEST_F(DesktopRuntimeTest, AHeldDialogWaitsOffScreenUntilReleased) {
  HeldDialog dialog;
  // Starts as true so that the test also fails if the timer never runs and nothing is measured.
  bool visibleWhileHeld = true;
  QTimer::singleShot(20, [&] {
    visibleWhileHeld = ui::IsWindowVisible(dialog.GetWindow());
    // Releasing the hold brings the dialog on screen; only then is OK clicked, and the same modal
    // run must accept it.
    ui::ShowHeldWindow(dialog.GetWindow());
    QTimer::singleShot(20, [&] { Click(dialog, ui::kIdOk); });
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
  EXPECT_FALSE(visibleWhileHeld);
}

TEST_F(DesktopRuntimeTest, AMessageBoxHiddenWithItsOwnerStillWaitsForItsAnswer) {
  ControlsDialog owner;
  ASSERT_TRUE(owner.Create(true).ok());
  // Stays 0 until MessageBox returns, so any other value seen while the box is hidden would mean
  // that the call came back without an answer.
  int answer = 0;
  bool answeredWhileHidden = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Hiding the box ends Qt's own exec(), just as it does for a dialog. The call must keep
    // waiting until the box is shown again and its Cancel button is clicked.
    box->hide();
    QTimer::singleShot(20, [&, box] {
      answeredWhileHidden = answer != 0;
      box->show();
      QTimer::singleShot(20, [box] { box->button(QMessageBox::Cancel)->click(); });
    });
  });
  answer = ui::MessageBox(owner.GetWindow(), L"Go on?", L"Notify", ui::kButtonsOkCancel);
  EXPECT_FALSE(answeredWhileHidden);
  EXPECT_EQ(answer, ui::kResultCancel);
}

}  // namespace
}  // namespace ui_test
