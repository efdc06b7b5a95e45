// The QDialog behind every ui::Dialog. Qt's own ways of ending a dialog
// (Escape, the close box, a button box wired to accept/reject) are routed to
// the owner's commands, so the owner's OnOK/OnCancel decide.
#pragma once

#include <QDialog>

namespace ui {

class Dialog;

class DialogWindow : public QDialog {
 public:
  explicit DialogWindow(QWidget* parent = nullptr);

  void SetOwner(Dialog* owner) { owner_ = owner; }
  Dialog* owner() const { return owner_; }

  void accept() override;
  void reject() override;

 private:
  Dialog* owner_ = nullptr;
};

}  // namespace ui
