/*
 * Drives a single-line QLineEdit or a multi-line QPlainTextEdit or QTextEdit through one
 * interface, picking the toolkit call by casting the widget at run time. Limits, mask and password
 * mark are kept as dynamic properties on the widget, so separate Edit objects over one widget
 * agree. A line edit enforces its own length; for the multi-line kinds SetLimitText stores the
 * limit and hooks textChanged, and the hook cuts the excess.
 */
#include "ui/edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

#include "common/secure_wipe.h"

namespace ui {
namespace {

constexpr char kLimitProperty[] = "qlm_limit";
constexpr char kLimitHookedProperty[] = "qlm_limit_hooked";
constexpr char kMaskProperty[] = "qlm_password_char";
// Set when the field's style sheet was written by SetPasswordChar, which may then replace it.
constexpr char kMaskStyleProperty[] = "qlm_password_style";
constexpr char kPasswordFieldProperty[] = "qlm_password_field";
constexpr int kLineEditMaximum = 32767;  // QLineEdit's own default

// Only for a multi-line edit: the second cast is unchecked. Each paragraph break is one '\n', so
// indexes into this text match QTextCursor positions.
QString TextOf(QWidget* widget) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->toPlainText();
  return static_cast<QTextEdit*>(widget)->toPlainText();
}

// Multi-line edits have no length limit of their own: cut what the user
// typed beyond it and keep the caret where it was.
void EnforceLimit(QWidget* widget) {
  const int limit = widget->property(kLimitProperty).toInt();
  if (limit <= 0) return;
  const QString text = TextOf(widget);
  // Removing text emits textChanged again; the nested call finds the text short enough and returns
  // here.
  if (text.size() <= limit) return;
  int keep = limit;
  // Never split a surrogate pair: with limit 5 and a pair at units 4 and 5, keep drops to 4.
  if (text.at(keep - 1).isHighSurrogate()) --keep;
  auto cut = [&](auto* edit) {
    QTextCursor cursor = edit->textCursor();
    // Read before the cursor is moved for the cut. With keep 10, a caret at 12 lands at 10 and one
    // at 3 stays.
    const int caret = std::min<int>(cursor.position(), keep);
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(caret);
    edit->setTextCursor(cursor);
  };
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    cut(plain);
  } else {
    cut(static_cast<QTextEdit*>(widget));
  }
}

// Connects once per widget however often the limit is set; the handler reads the current limit at
// each change, so a new one needs no new connection.
void HookLimit(QWidget* widget) {
  if (widget->property(kLimitHookedProperty).toBool()) return;
  widget->setProperty(kLimitHookedProperty, true);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [plain] { EnforceLimit(plain); });
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    QObject::connect(rich, &QTextEdit::textChanged, rich, [rich] { EnforceLimit(rich); });
  }
}

}  // namespace

// Any other kind of widget is not taken up; the unchecked QTextEdit casts below rely on that.
Edit::Edit(QWidget* widget) : Control(nullptr) {
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
      qobject_cast<QTextEdit*>(widget))
    widget_ = widget;
}

bool Edit::IsMultiLine() const { return IsValid() && !qobject_cast<QLineEdit*>(widget_.data()); }

bool Edit::SetLimitText(int limit) {
  if (!IsValid() || limit < 0) return false;
  if (auto* line = qobject_cast<QLineEdit*>(widget_.data())) {
    // QLineEdit would take 0 literally and accept no text, so 0 becomes the default maximum. A
    // lower limit also truncates text already there.
    line->setMaxLength(limit == 0 ? kLineEditMaximum : limit);
    return true;
  }
  // Text already too long stays until the next textChanged.
  widget_->setProperty(kLimitProperty, limit);
  HookLimit(widget_.data());
  return true;
}

int Edit::GetLimitText() const {
  if (!IsValid()) return -1;
  if (auto* line = qobject_cast<QLineEdit*>(widget_.data())) return line->maxLength();
  return widget_->property(kLimitProperty).toInt();
}

// The echo mode catches fields masked by other means; the property catches those given to
// SetPasswordChar, even when now in the clear.
bool Edit::IsPasswordField() const {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  return line != nullptr &&
         (line->echoMode() != QLineEdit::Normal || line->property(kPasswordFieldProperty).toBool());
}

bool Edit::WipeText() {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  if (line == nullptr) return false;
  // The copy shares the field's own buffer (and, shown in the clear, its
  // layout's): overwriting it in place reaches the text where it lives.
  QString text = line->text();
  // Text of the program's own (a literal) is not on the heap: only an
  // allocated buffer can be, and need be, overwritten.
  if (!text.isEmpty() && text.data_ptr().isMutable()) {
    // constData() does not detach; data() could, and the wipe would then hit a fresh copy. The
    // size is in bytes: 8 characters are 16.
    common::WipeMemory(const_cast<QChar*>(text.constData()),
                       static_cast<std::size_t>(text.size()) * sizeof(QChar));
  }
  line->clear();
  return true;
}

bool Edit::SetPasswordChar(wchar_t mask) {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  if (line == nullptr) return false;
  // Set before the mask is looked at, so a field shown in the clear still counts as a password
  // field.
  line->setProperty(kPasswordFieldProperty, true);
  if (mask == 0) {
    line->setEchoMode(QLineEdit::Normal);
    return true;
  }
  line->setProperty(kMaskProperty, static_cast<uint>(mask));
  line->setEchoMode(QLineEdit::Password);
  // Draw that very character, unless the template styles the field itself.
  if (line->styleSheet().isEmpty() || line->property(kMaskStyleProperty).toBool()) {
    // The style property takes the character's code: '*' is written as 42.
    line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                            .arg(static_cast<uint>(mask)));
    // Without this mark the next call would take the sheet for the template's own and keep drawing
    // the old character.
    line->setProperty(kMaskStyleProperty, true);
  }
  return true;
}

wchar_t Edit::GetPasswordChar() const {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  if (line == nullptr) return 0;
  if (line->echoMode() != QLineEdit::Password && line->echoMode() != QLineEdit::PasswordEchoOnEdit)
    return 0;
  // Invalid when SetPasswordChar never gave a mask; the style's own character is then the answer.
  const QVariant remembered = line->property(kMaskProperty);
  if (remembered.isValid()) return static_cast<wchar_t>(remembered.toUInt());
  return static_cast<wchar_t>(
      line->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, line));
}

bool Edit::SetReadOnly(bool readOnly) {
  if (!IsValid()) return false;
  if (auto* line = qobject_cast<QLineEdit*>(widget_.data())) {
    line->setReadOnly(readOnly);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_.data())) {
    plain->setReadOnly(readOnly);
  } else {
    static_cast<QTextEdit*>(widget_.data())->setReadOnly(readOnly);
  }
  return true;
}

bool Edit::SelectAll() {
  if (!IsValid()) return false;
  if (auto* line = qobject_cast<QLineEdit*>(widget_.data())) {
    line->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_.data())) {
    plain->selectAll();
  } else {
    static_cast<QTextEdit*>(widget_.data())->selectAll();
  }
  return true;
}

std::wstring Edit::GetSelectedText() const {
  if (!IsValid()) return {};
  if (auto* line = qobject_cast<QLineEdit*>(widget_.data()))
    return line->selectedText().toStdWString();
  QTextCursor cursor = qobject_cast<QPlainTextEdit*>(widget_.data())
                           ? static_cast<QPlainTextEdit*>(widget_.data())->textCursor()
                           : static_cast<QTextEdit*>(widget_.data())->textCursor();
  // Paragraph breaks come back as U+2029; report them as new lines.
  return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toStdWString();
}

}  // namespace ui
