// The QDialog behind every ui::Dialog. Qt's own ways of ending a dialog
// (Escape, the close box, a button box wired to accept/reject) are routed to
// the owner's commands, so the owner's OnOK/OnCancel decide.
#pragma once

#include <QDialog>
#include <functional>

namespace ui {

class Dialog;

class DialogWindow : public QDialog {
 public:
  explicit DialogWindow(QWidget* parent = nullptr);

  void SetOwner(Dialog* owner) { owner_ = owner; }
  Dialog* owner() const { return owner_; }

  // Runs once, just before the window is first shown and placed: the last
  // moment to size it for what it will show.
  void SetBeforeFirstShow(std::function<void()> hook) { beforeFirstShow_ = std::move(hook); }

  void accept() override;
  void reject() override;
  void setVisible(bool visible) override;

 private:
  Dialog* owner_ = nullptr;
  std::function<void()> beforeFirstShow_;
};

}  // namespace ui
