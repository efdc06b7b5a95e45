#include "nvcommon/nv_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include "nvcommon/resource_strings.h"
#include "ui/accessible_names.h"
#include "ui/edit.h"

namespace nvcommon {

// Sees each key press first in the control that has the focus. A key that
// control ignores travels on to its parents; only the first sight counts.
class DialogKeyFilter : public QObject {
 public:
  explicit DialogKeyFilter(CNVDialog& dialog) : dialog_(dialog) {}

  void Watch(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* root = dialog_.widget();
    if (root == nullptr) return false;
    QWidget* focus = root->focusWidget();
    if (watched != (focus != nullptr ? focus : root)) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (TakesNewLines(focus)) return false;
        // A focused button is what the user means by Enter, as everywhere
        // else on the desktop; OK only stands in when no button has the focus.
        if (QAbstractButton* button = PushButton(focus)) {
          button->click();
          return true;
        }
        return dialog_.OnKeyReturn();
      case Qt::Key_Escape:
        return dialog_.OnKeyEscape();
      default:
        return false;
    }
  }

 private:
  // Check boxes and radio buttons toggle with Space; Enter on them is OK.
  static QAbstractButton* PushButton(QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr || qobject_cast<QCheckBox*>(button) != nullptr ||
        qobject_cast<QRadioButton*>(button) != nullptr) {
      return nullptr;
    }
    return button->isEnabled() ? button : nullptr;
  }

  static bool TakesNewLines(QWidget* widget) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) return !rich->isReadOnly();
    return false;
  }

  CNVDialog& dialog_;
};

}  // namespace nvcommon

CNVDialog::CNVDialog(int templateId, NativeWindow parent) : ui::Dialog(templateId, parent) {}

CNVDialog::~CNVDialog() = default;

bool CNVDialog::OnKeyReturn() {
  SendCommand(ui::kIdOk);
  return true;
}

bool CNVDialog::OnKeyEscape() {
  SendCommand(ui::kIdCancel);
  return true;
}

common::Status CNVDialog::OnCreate() {
  keys_ = std::make_unique<nvcommon::DialogKeyFilter>(*this);
  keys_->Watch(widget());
  return ui::Dialog::OnCreate();
}

bool CNVDialog::OnInitDialog() {
  std::wstring caption = GetWindowText();
  if (QLMFunction::GetXDlgRes(caption)) SetWindowText(caption);
  for (ui::Control& control : ChildControls()) {
    if (ui::Edit(control.widget()).IsValid()) continue;
    std::wstring text = control.GetText();
    if (!text.empty() && QLMFunction::GetXDlgRes(text)) control.SetText(text);
  }
  ui::NameItemViewsByTheirLabels(*widget());
  return ui::Dialog::OnInitDialog();
}

void CNVDialog::DoDataExchange(ui::DataExchange& exchange) { ui::Dialog::DoDataExchange(exchange); }
