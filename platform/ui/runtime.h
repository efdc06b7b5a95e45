// The one seam between the module's windows and the toolkit's event loop.
// Every modal run and every message box goes through the installed Runtime:
// the real one (QtRuntime) runs QDialog::exec() and QMessageBox; tests
// install a scripted one that drives the real widgets synchronously.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "qlm/types.h"

namespace ui {

// Message box styles, combinable: one icon, one button set, topmost.
enum MessageStyle : unsigned {
  kIconNone = 0x00,
  kIconInformation = 0x01,
  kIconWarning = 0x02,
  kIconError = 0x04,
  kIconQuestion = 0x08,
  kButtonsOk = 0x000,
  kButtonsOkCancel = 0x100,
  kButtonsYesNo = 0x200,
  kTopmost = 0x1000,
};

// Results, as the Windows dialog results the module's logic compares with.
// kResultFailed: the dialog could not be made (its template is missing).
enum DialogResult : int {
  kResultFailed = -1,
  kResultOk = 1,
  kResultCancel = 2,
  kResultYes = 6,
  kResultNo = 7
};

// The caption of a message box that names none.
inline constexpr wchar_t kApplicationTitle[] = L"Norvo";

struct MessageRequest {
  NativeWindow owner = 0;
  std::wstring text;
  std::wstring caption;  // empty: the application's title
  unsigned style = kIconNone | kButtonsOk;
};

// A folder chooser: `startFolder` is where it opens (the folder shown now).
struct FolderRequest {
  NativeWindow owner = 0;
  std::wstring title;
  std::wstring startFolder;
};

class Dialog;  // ui/dialog.h

class Runtime {
 public:
  virtual ~Runtime() = default;
  // Shows a modal message box; the button pressed.
  virtual int ShowMessage(const MessageRequest& request) = 0;
  // Runs `dialog` modally until it ends; its result.
  virtual int RunModal(Dialog& dialog) = 0;
  // Lets the user choose a folder; the chosen folder as the chooser gives
  // it, or nullopt when cancelled. A runtime without a chooser cancels.
  virtual std::optional<std::wstring> ChooseFolder(const FolderRequest& request);
};

// The installed runtime; a QtRuntime until another is installed.
Runtime& CurrentRuntime();
// Installs `runtime` for the process; nullptr restores the Qt runtime.
void InstallRuntime(std::unique_ptr<Runtime> runtime);

// Convenience over CurrentRuntime().ShowMessage.
int MessageBox(NativeWindow owner, const std::wstring& text, const std::wstring& caption,
               unsigned style);

}  // namespace ui
