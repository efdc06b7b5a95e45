#include "ui/dialog_window.h"

#include <utility>

#include "ui/dialog.h"

namespace ui {

DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent) {}

void DialogWindow::accept() {
  if (owner_ != nullptr) {
    owner_->SendCommand(kIdOk);
  } else {
    QDialog::accept();
  }
}

void DialogWindow::reject() {
  // Escape and the close box: Cancel, as on the desktop this client comes
  // from. When OnCancel keeps the dialog open, closeEvent sees it still
  // visible and ignores the close.
  if (owner_ != nullptr) {
    owner_->SendCommand(kIdCancel);
  } else {
    QDialog::reject();
  }
}

void DialogWindow::setVisible(bool visible) {
  if (visible && beforeFirstShow_) std::exchange(beforeFirstShow_, {})();
  QDialog::setVisible(visible);
}

}  // namespace ui
