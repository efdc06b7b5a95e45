/*
 * Holds the password rules as free functions that keep no state: the caller owns the text and the
 * mask character and passes both in.
 */
#include "dialogs/password_field.h"

#include <QString>
#include <algorithm>

#include "nvcommon/resource_strings.h"
#include "ui/runtime.h"

namespace dialogs {

bool AcceptPasswordLength(const std::wstring& password, const PasswordMessages& messages,
                          NativeWindow owner) {
  // Wide strings hold one character per element here.
  const std::size_t length = password.size();
  const char* refusal = nullptr;
  if (length == 0) {
    refusal = messages.needed;
  } else if (length < kPasswordMinLength) {
    refusal = messages.tooShort;
  } else if (length > kPasswordMaxLength) {
    refusal = messages.tooLong;
  }
  if (refusal == nullptr) return true;
  ui::MessageBox(owner, QLMFunction::GetDefineString(refusal),
                 QLMFunction::GetDefineString("Notify"), ui::kIconError | ui::kButtonsOk);
  return false;
}

wchar_t PasswordMaskOf(ui::Edit edit, wchar_t current) {
  const wchar_t mask = edit.GetPasswordChar();
  // An edit showing its text in the clear reports 0; taking that as the mask would make a later
  // hide do nothing.
  return mask != 0 ? mask : current;
}

void ShowPasswordInClear(ui::Edit edit, bool inClear, wchar_t mask, const std::wstring& password) {
  if (!edit.IsValid()) return;
  edit.SetPasswordChar(inClear ? 0 : mask);
  // Replaces the edit's contents, so the caller must have read the typed text into `password`
  // first.
  edit.SetText(password);
}

void LimitPasswordLength(ui::Edit edit, const std::wstring& current) {
  // The edit counts UTF-16 units; a password is never cut short by that.
  const std::size_t units = QString::fromStdWString(current).size();
  edit.SetLimitText(static_cast<int>(std::max(kPasswordMaxLength, units)));
}

}  // namespace dialogs
