// The desktop runtime: modal runs are QDialog::exec(), message boxes are
// QMessageBox. Without a QApplication (a command-line host) a message goes
// to stderr and is answered with its default button, and a folder chooser
// counts as cancelled.
#pragma once

#include "ui/runtime.h"

namespace ui {

class QtRuntime final : public Runtime {
 public:
  int ShowMessage(const MessageRequest& request) override;
  int RunModal(Dialog& dialog) override;
  std::optional<std::wstring> ChooseFolder(const FolderRequest& request) override;
};

}  // namespace ui
