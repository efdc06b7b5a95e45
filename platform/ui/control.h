// Non-owning handles on a dialog's controls, found by id (ui::Dialog::
// GetItem). A handle on a missing control, or on a control of another kind,
// is invalid: its operations change nothing and report failure (false, -1,
// empty text). A handle outlives its widget safely and then turns invalid.
#pragma once

#include <QPointer>
#include <string>

class QWidget;

namespace ui {

class Control {
 public:
  Control() = default;
  explicit Control(QWidget* widget);

  bool IsValid() const { return !widget_.isNull(); }
  int GetId() const;
  QWidget* widget() const;

  bool Enable(bool enable = true);
  bool IsEnabled() const;
  bool Show(bool show = true);
  bool Hide() { return Show(false); }
  // Its own show state, as a window style: a control that was not hidden
  // counts as visible while its dialog is still hidden.
  bool IsVisible() const;
  bool SetFocus();
  // Whether it is its window's focus widget (also while the window is
  // inactive, e.g. on the offscreen platform).
  bool HasFocus() const;

  // The text a user reads: an edit's contents, a button's or label's
  // caption, a link's caption, a group's title, a combo's current text.
  std::wstring GetText() const;
  // Sets it without raising the text-change notification, as code (not the
  // user) changed it.
  bool SetText(const std::wstring& text);

 protected:
  QPointer<QWidget> widget_;
};

// A check box or a radio button (any checkable button).
class CheckBox : public Control {
 public:
  CheckBox() = default;
  explicit CheckBox(QWidget* widget);

  // 0 unchecked, 1 checked, 2 indeterminate (a tristate box); -1 invalid.
  int GetCheck() const;
  bool SetCheck(int state);
  bool IsChecked() const { return GetCheck() == 1; }
};

// A push button or a command link button.
class Button : public Control {
 public:
  Button() = default;
  explicit Button(QWidget* widget);

  bool SetDefault(bool isDefault);
  bool IsDefault() const;
};

class Label : public Control {
 public:
  Label() = default;
  explicit Label(QWidget* widget);
};

// A QLabel whose text is a link, or a QCommandLinkButton. Either reports a
// click through the dialog's click handlers for its id.
class Link : public Control {
 public:
  Link() = default;
  explicit Link(QWidget* widget);
};

}  // namespace ui
