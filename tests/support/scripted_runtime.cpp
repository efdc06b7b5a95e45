/*
 * Runs modal dialogs under test control and supplies the input helpers that scripts call. RunModal
 * is the centre: it begins the dialog, shows it, lets the front script act, drains posted events
 * and returns what EndModal yields. Problems are collected as text in failures_ rather than raised
 * as test assertions, so a test has to look at them. The helpers reach controls by id through the
 * dialog and refuse input that a user could not give. The first runtime creates the QApplication
 * if needed, and a test environment deletes it after the last test.
 */
#include "support/scripted_runtime.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "ui/dialog.h"
#include "ui/link_text.h"
#include "ui/property_sheet.h"
#include "ui/window_hold.h"

namespace qlm_test {
namespace {

// The test program's QApplication: made on first need, deleted after the
// last test.
std::unique_ptr<QApplication>& Application() {
  // Stays empty when the QApplication was created elsewhere, and then TearDown leaves that one
  // alone.
  static std::unique_ptr<QApplication> application;
  return application;
}

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (Application()) {
      // Deferred deletions must run while the application still exists; without one this call does
      // nothing.
      ProcessPostedEvents();
      Application().reset();
    }
  }
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object.
[[maybe_unused]] ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

std::string Describe(ui::Dialog& dialog) {
  if (dynamic_cast<ui::PropertySheet*>(&dialog) != nullptr) return "the sheet";
  return "dialog " + std::to_string(dialog.templateId());
}

int DefaultAnswer(unsigned style) {
  return (style & ui::kButtonsYesNo) ? ui::kResultYes : ui::kResultOk;
}

// Gives null for a missing or disabled control. qobject_cast passes null through, so callers need
// no separate check.
QWidget* Usable(ui::Dialog& dialog, int id) {
  QWidget* widget = dialog.FindWidget(id);
  return widget != nullptr && widget->isEnabled() ? widget : nullptr;
}

// What the scope installs: the scope keeps the runtime itself.
class ForwardingRuntime : public ui::Runtime {
 public:
  explicit ForwardingRuntime(ScriptedRuntime& target) : target_(target) {}
  int ShowMessage(const ui::MessageRequest& request) override {
    return target_.ShowMessage(request);
  }
  int RunModal(ui::Dialog& dialog) override { return target_.RunModal(dialog); }
  std::optional<std::wstring> ChooseFolder(const ui::FolderRequest& request) override {
    return target_.ChooseFolder(request);
  }

 private:
  ScriptedRuntime& target_;
};

}  // namespace

void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Must be set before the QApplication is constructed, which picks the platform then. A value
  // already in the environment wins.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv, so they must outlive it; locals on the stack
  // would dangle.
  static int argc = 1;
  static char name[] = "qlm-test";
  static char* argv[] = {name, nullptr};
  Application() = std::make_unique<QApplication>(argc, argv);
}

ScriptedRuntime::ScriptedRuntime() { EnsureApplication(); }

void ScriptedRuntime::ExpectDialog(DialogScript script) { scripts_.push_back(std::move(script)); }

void ScriptedRuntime::ExpectSheet(SheetScript script) {
  // Wrapped as a dialog script so that sheets and dialogs share one queue and its order. On a
  // mismatch the dialog is not ended here, so RunModal normally adds a "left open" failure and
  // cancels it.
  scripts_.push_back([this, script = std::move(script)](ui::Dialog& dialog) {
    auto* sheet = dynamic_cast<ui::PropertySheet*>(&dialog);
    if (sheet == nullptr) {
      failures_.push_back(Describe(dialog) + " ran where a sheet was expected");
      return;
    }
    script(*sheet);
  });
}

void ScriptedRuntime::AnswerMessage(int result) { answers_.push_back(result); }

int ScriptedRuntime::ShowMessage(const ui::MessageRequest& request) {
  messages_.push_back(request);
  if (answers_.empty()) return DefaultAnswer(request.style);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedRuntime::AnswerFolder(std::optional<std::wstring> folder) {
  folderAnswers_.push_back(std::move(folder));
}

std::optional<std::wstring> ScriptedRuntime::ChooseFolder(const ui::FolderRequest& request) {
  folderRequests_.push_back(request);
  if (folderAnswers_.empty()) {
    failures_.push_back("a folder chooser ran without an answer");
    return std::nullopt;
  }
  std::optional<std::wstring> answer = std::move(folderAnswers_.front());
  folderAnswers_.pop_front();
  return answer;
}

std::vector<std::wstring> ScriptedRuntime::messageTexts() const {
  std::vector<std::wstring> texts;
  for (const ui::MessageRequest& request : messages_) texts.push_back(request.text);
  return texts;
}

int ScriptedRuntime::RunModal(ui::Dialog& dialog) {
  // Noted before BeginModal, so a run that fails to begin is listed too, although it uses up no
  // script.
  modalRuns_.push_back(dialog.templateId());
  if (!dialog.BeginModal().ok()) return ui::kResultFailed;
  const std::string name = Describe(dialog);
  if (QWidget* window = dialog.widget(); window != nullptr && !ui::IsHeldHidden(window)) {
    window->show();
    window->activateWindow();
    QCoreApplication::processEvents();
  }
  // The dialog may have ended while beginning or while events were processed. Its script then
  // stays queued and goes to the next modal run.
  if (!dialog.IsEnded()) {
    if (scripts_.empty()) {
      failures_.push_back(name + " ran without a script");
    } else {
      // Taken off the queue first: a dialog the script opens takes the next.
      DialogScript script = std::move(scripts_.front());
      scripts_.pop_front();
      script(dialog);
      // A script's click may only post the close, so the queue must run before IsEnded is asked.
      ProcessPostedEvents();
      if (!dialog.IsEnded()) failures_.push_back(name + " was left open by its script");
    }
  }
  // Covers both a missing script and an unfinished one, so EndModal is reached only with an ended
  // dialog.
  if (!dialog.IsEnded()) dialog.EndDialog(ui::kResultCancel);
  return dialog.EndModal();
}

ScriptedRuntimeScope::ScriptedRuntimeScope() : runtime_(std::make_unique<ScriptedRuntime>()) {
  // The forwarder holds a reference, so runtime_ has to be built first, in the initialiser.
  ui::InstallRuntime(std::make_unique<ForwardingRuntime>(*runtime_));
}

// Runs before the members are destroyed, so the forwarder is replaced while its target still
// exists.
ScriptedRuntimeScope::~ScriptedRuntimeScope() { ui::InstallRuntime(nullptr); }

bool Type(ui::Dialog& dialog, int id, const std::wstring& text) {
  QWidget* widget = Usable(dialog, id);
  const QString typed = QString::fromStdWString(text);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    if (line->isReadOnly()) return false;
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    // Unlike setText, insert goes through the field's validator. True means the field was
    // writable, not that the validator accepted the text.
    line->insert(typed);
    return true;
  }
  // Generic because the two text edit classes share no base class that offers these methods.
  auto typeInto = [&](auto* edit) {
    if (edit->isReadOnly()) return false;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    edit->insertPlainText(typed);
    return true;
  };
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return typeInto(plain);
  if (auto* rich = qobject_cast<QTextEdit*>(widget)) return typeInto(rich);
  return false;
}

bool Click(ui::Dialog& dialog, int id) {
  QWidget* widget = Usable(dialog, id);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->click();
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(widget);
      label != nullptr && ui::IsLinkText(label->text())) {
    // A label has no click method, so its signal is emitted directly. Handlers receive "#"
    // whatever the link's real target is.
    emit label->linkActivated(QStringLiteral("#"));
    return true;
  }
  return false;
}

bool SetChecked(ui::Dialog& dialog, int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Usable(dialog, id));
  if (button == nullptr || !button->isCheckable()) return false;
  if (button->isChecked() == checked) return true;
  button->click();
  // Compared again because a click need not toggle: clearing the checked radio button of an
  // exclusive group leaves it checked and gives false.
  return button->isChecked() == checked;
}

bool SelectItems(ui::Dialog& dialog, int id, const std::vector<int>& indexes) {
  auto* list = qobject_cast<QListWidget*>(Usable(dialog, id));
  if (list == nullptr) return false;
  // Every index is checked before anything is selected: 0 and 9 on a list of three entries return
  // false and leave the selection as it was.
  for (int index : indexes) {
    if (list->item(index) == nullptr) return false;
  }
  QItemSelection selection;
  for (int index : indexes) {
    const QModelIndex model = list->model()->index(index, 0);
    selection.select(model, model);
  }
  // A single call replaces the old selection in one change; with no indexes it just clears it.
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  return true;
}

bool SelectComboItem(ui::Dialog& dialog, int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(Usable(dialog, id));
  if (combo == nullptr || index < 0 || index >= combo->count()) return false;
  // Signals a change only when the index differs, while the activated signal below is sent even
  // for the current item.
  combo->setCurrentIndex(index);
  // What the combo reports when the user picks from its list.
  emit combo->activated(index);
  return true;
}

bool SetItemChecked(ui::Dialog& dialog, int id, int index, bool checked) {
  auto* list = qobject_cast<QListWidget*>(Usable(dialog, id));
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  // setCheckState ignores the item's flags, so an entry the user could not tick must be refused
  // here.
  if (item == nullptr || !(item->flags() & Qt::ItemIsUserCheckable)) return false;
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return true;
}

bool Focus(ui::Dialog& dialog, int id) {
  QWidget* widget = Usable(dialog, id);
  if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) return false;
  // Clicking into a control activates its window too; focus events need that.
  widget->window()->activateWindow();
  QCoreApplication::processEvents();
  widget->setFocus(Qt::MouseFocusReason);
  return true;
}

bool PressKey(ui::Dialog& dialog, int key) {
  QWidget* root = dialog.widget();
  if (root == nullptr) return false;
  // The window remembers its focus widget even while inactive, so keys arrive without activating
  // it. The events carry no text, so this suits keys such as Enter or Escape, not typing.
  QPointer<QWidget> target = root->focusWidget() != nullptr ? root->focusWidget() : root;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // The press may have closed the dialog and destroyed the control.
  if (target) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  return true;
}

void ProcessPostedEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  // A posted command may post another; a few rounds drain such chains.
  for (int round = 0; round < 5; ++round) {
    QCoreApplication::sendPostedEvents();
    // Asked for by type because processEvents does not handle deferred deletions by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace qlm_test
