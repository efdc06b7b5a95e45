#include "ui/control.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include "ui/edit.h"
#include "ui/link_text.h"
#include "ui/template_loader.h"

namespace ui {

Control::Control(QWidget* widget) : widget_(widget) {}

QWidget* Control::widget() const { return widget_.data(); }

// 0 stands for an invalid handle here; Dialog also treats id 0 as a control without an id.
int Control::GetId() const { return IsValid() ? ControlIdOf(widget_) : 0; }

bool Control::Enable(bool enable) {
  if (!IsValid()) return false;
  widget_->setEnabled(enable);
  return true;
}

bool Control::IsEnabled() const { return IsValid() && widget_->isEnabled(); }

bool Control::Show(bool show) {
  if (!IsValid()) return false;
  widget_->setVisible(show);
  return true;
}

bool Control::IsVisible() const {
  if (!IsValid()) return false;
  // Qt also marks a new child hidden until its parent is first shown. Both tests are needed so
  // that only a control hidden by an explicit call counts as hidden.
  return !(widget_->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget_->isHidden());
}

bool Control::SetFocus() {
  // A disabled control is refused, but a hidden one is not: Qt remembers the request until the
  // widget is shown.
  if (!IsValid() || !widget_->isEnabled()) return false;
  widget_->setFocus(Qt::OtherFocusReason);
  return true;
}

bool Control::HasFocus() const {
  if (!IsValid()) return false;
  QWidget* focus = widget_->window()->focusWidget();
  // An inner child that holds the focus counts as focus on the control around it.
  return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
}

std::wstring Control::GetText() const {
  if (!IsValid()) return {};
  QWidget* widget = widget_.data();
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    text = edit->text();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    text = plain->toPlainText();
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    text = rich->toPlainText();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A link label's text is markup, so the caption has to be taken out of it.
    text = LinkCaption(label->text());
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    text = button->text();
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    text = group->title();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
  } else if (widget->isWindow()) {
    text = widget->windowTitle();
  }
  // A child widget of none of these classes leaves the text empty, the same answer as an invalid
  // handle.
  return text.toStdWString();
}

bool Control::SetText(const std::wstring& value) {
  if (!IsValid()) return false;
  QWidget* widget = widget_.data();
  const QString text = QString::fromStdWString(value);
  const QSignalBlocker quiet(widget);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // What a password field held must not stay behind in freed memory.
    if (Edit field(edit); field.IsPasswordField()) field.WipeText();
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    rich->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(IsLinkText(label->text()) ? LinkMarkup(text) : text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (!combo->isEditable()) return false;
    combo->setEditText(text);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(text);
  } else {
    return false;
  }
  return true;
}

CheckBox::CheckBox(QWidget* widget) : Control(nullptr) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  // The widget is stored only after both tests, so a push button that cannot be checked gives an
  // invalid handle.
  if (button != nullptr && button->isCheckable()) widget_ = button;
}

int CheckBox::GetCheck() const {
  if (!IsValid()) return -1;
  // isChecked() is also true for a partially checked box, so a QCheckBox has to be asked for its
  // full state to tell 1 from 2.
  if (auto* box = qobject_cast<QCheckBox*>(widget_.data())) {
    switch (box->checkState()) {
      case Qt::Checked:
        return 1;
      case Qt::PartiallyChecked:
        return 2;
      default:
        return 0;
    }
  }
  return static_cast<QAbstractButton*>(widget_.data())->isChecked() ? 1 : 0;
}

bool CheckBox::SetCheck(int state) {
  if (!IsValid()) return false;
  if (auto* box = qobject_cast<QCheckBox*>(widget_.data())) {
    // Setting the partial state would make Qt turn the box into a tristate one, so 2 is refused
    // unless it already is.
    if (state == 2 && !box->isTristate()) return false;
    box->setCheckState(state == 1   ? Qt::Checked
                       : state == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
    return true;
  }
  auto* button = static_cast<QAbstractButton*>(widget_.data());
  if (state == 0 && button->autoExclusive()) {
    // An exclusive radio cannot be cleared directly.
    button->setAutoExclusive(false);
    // With exclusivity off, Qt accepts the uncheck and the group is left with no choice. It is
    // turned on again at once so that the next click still clears the siblings.
    button->setChecked(false);
    button->setAutoExclusive(true);
  } else {
    button->setChecked(state == 1);
  }
  return true;
}

// A command link button passes too, as QCommandLinkButton derives from QPushButton. Another class
// casts to null and gives an invalid handle.
Button::Button(QWidget* widget) : Control(qobject_cast<QPushButton*>(widget)) {}

bool Button::SetDefault(bool isDefault) {
  auto* button = qobject_cast<QPushButton*>(widget_.data());
  if (button == nullptr) return false;
  button->setDefault(isDefault);
  return true;
}

bool Button::IsDefault() const {
  auto* button = qobject_cast<QPushButton*>(widget_.data());
  return button != nullptr && button->isDefault();
}

Label::Label(QWidget* widget) : Control(qobject_cast<QLabel*>(widget)) {}

Link::Link(QWidget* widget) : Control(nullptr) {
  // Whether a label is a link is tested once, here. SetText keeps that true by writing link markup
  // again.
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && IsLinkText(label->text())) {
    widget_ = label;
  } else if (auto* command = qobject_cast<QCommandLinkButton*>(widget)) {
    widget_ = command;
  }
}

}  // namespace ui
