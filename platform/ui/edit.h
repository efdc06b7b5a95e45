// A text field: a single-line QLineEdit, or a multi-line QPlainTextEdit or
// QTextEdit.
#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

class Edit : public Control {
 public:
  Edit() = default;
  explicit Edit(QWidget* widget);

  bool IsMultiLine() const;
  // At most `limit` characters may be typed (UTF-16 units, as the toolkit
  // counts); 0 lifts the limit to the control's maximum. Text set by code is
  // not cut, except that a single-line field never holds more than its limit.
  bool SetLimitText(int limit);
  int GetLimitText() const;  // -1 when invalid; 0 for no limit on a multi-line edit
  // 0 shows the text in the clear; any other character masks it (password
  // mode) and is remembered. Single-line fields only.
  bool SetPasswordChar(wchar_t mask);
  // The masking character, 0 when the text shows in the clear.
  wchar_t GetPasswordChar() const;
  // Whether the field is for a password: it masks its text, or did until
  // its owner chose to show it in the clear.
  bool IsPasswordField() const;
  // Overwrites the text where the field keeps it, then empties the field.
  // Dialogs do this for their password fields as their window goes.
  bool WipeText();
  bool SetReadOnly(bool readOnly);
  bool SelectAll();
  std::wstring GetSelectedText() const;
};

}  // namespace ui
