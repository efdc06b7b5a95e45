// The desktop runtime: modal runs are QDialog::exec(), message boxes are
// QMessageBox. Without a QApplication (a command-line host) a message goes
// to stderr and is answered with its default button.
#pragma once

#include "ui/runtime.h"

namespace ui {

class QtRuntime final : public Runtime {
 public:
  int ShowMessage(const MessageRequest& request) override;
  int RunModal(Dialog& dialog) override;
};

}  // namespace ui
