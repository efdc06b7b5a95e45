// A ui::Runtime for tests. Each modal run builds the real widgets from the
// real template, initialises them, shows them offscreen and hands the dialog
// to the next queued script, which drives it as a user would (the helpers
// below: typing, clicks, keys, all through the real widgets and signals).
// The dialog must end by its own logic; one left open is cancelled and
// recorded as a failure. A modal run started from inside a script (a handler
// opening another dialog) takes the next script. Message boxes and folder
// choosers are recorded and answered from queues.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/runtime.h"

namespace ui {
class Dialog;
class PropertySheet;
}  // namespace ui

namespace qlm_test {

// Creates the process's QApplication (offscreen) unless one exists. It
// lives until the end of the test program.
void EnsureApplication();

class ScriptedRuntime : public ui::Runtime {
 public:
  using DialogScript = std::function<void(ui::Dialog&)>;
  using SheetScript = std::function<void(ui::PropertySheet&)>;

  ScriptedRuntime();

  void ExpectDialog(DialogScript script);
  // As ExpectDialog; a run of anything but a sheet is a failure.
  void ExpectSheet(SheetScript script);
  // The answer of the next message box; without one a box answers OK (Yes
  // for a Yes/No box).
  void AnswerMessage(int result);
  // The answer of the next folder chooser: a folder, or nullopt for Cancel.
  // A chooser without an answer is cancelled and recorded as a failure.
  void AnswerFolder(std::optional<std::wstring> folder);

  int ShowMessage(const ui::MessageRequest& request) override;
  int RunModal(ui::Dialog& dialog) override;
  std::optional<std::wstring> ChooseFolder(const ui::FolderRequest& request) override;

  const std::vector<ui::MessageRequest>& messages() const { return messages_; }
  std::vector<std::wstring> messageTexts() const;
  const std::vector<ui::FolderRequest>& folderRequests() const { return folderRequests_; }
  // What went wrong, readable: "dialog 129 was left open by its script",
  // "dialog 157 ran without a script".
  const std::vector<std::string>& failures() const { return failures_; }
  // The failures so far, forgotten (for a test that provokes them).
  std::vector<std::string> TakeFailures() { return std::exchange(failures_, {}); }
  // The template id of every modal run, in order (0 for a sheet).
  const std::vector<int>& modalRuns() const { return modalRuns_; }
  std::size_t pendingScripts() const { return scripts_.size(); }

 private:
  std::deque<DialogScript> scripts_;
  std::deque<int> answers_;
  std::deque<std::optional<std::wstring>> folderAnswers_;
  std::vector<ui::FolderRequest> folderRequests_;
  std::vector<ui::MessageRequest> messages_;
  std::vector<std::string> failures_;
  std::vector<int> modalRuns_;
};

// Installs a ScriptedRuntime for its own lifetime, then restores the
// desktop runtime. The scope owns the runtime, so a test that installs
// another one meanwhile can still read what this one recorded.
class ScriptedRuntimeScope {
 public:
  ScriptedRuntimeScope();
  ~ScriptedRuntimeScope();
  ScriptedRuntimeScope(const ScriptedRuntimeScope&) = delete;
  ScriptedRuntimeScope& operator=(const ScriptedRuntimeScope&) = delete;

  ScriptedRuntime& operator*() const { return *runtime_; }
  ScriptedRuntime* operator->() const { return runtime_.get(); }

 private:
  std::unique_ptr<ScriptedRuntime> runtime_;
};

// User input. Each returns false when the control is missing, of another
// kind, disabled, or cannot take the input (a read-only field).
//
// Replaces the text of an edit as typing over a selection does.
bool Type(ui::Dialog& dialog, int id, const std::wstring& text);
// Clicks a button, check box, radio button or link.
bool Click(ui::Dialog& dialog, int id);
// Clicks a check box (or radio button) when it is not already as wanted.
bool SetChecked(ui::Dialog& dialog, int id, bool checked);
// Selects exactly these entries of a list box.
bool SelectItems(ui::Dialog& dialog, int id, const std::vector<int>& indexes);
// Picks an item of a combo box.
bool SelectComboItem(ui::Dialog& dialog, int id, int index);
// Ticks or clears an entry of a check list.
bool SetItemChecked(ui::Dialog& dialog, int id, int index, bool checked);
// Moves the focus to a control, as a user clicking into it.
bool Focus(ui::Dialog& dialog, int id);
// Presses and releases `key` (a Qt::Key) in the control that has the focus.
bool PressKey(ui::Dialog& dialog, int key);
// Runs what was posted to the event loop: queued commands, posted closes,
// deferred deletions.
void ProcessPostedEvents();

}  // namespace qlm_test
