// What the lock password dialogs share: the 6-to-32-character rule with
// its messages, and showing the typed password in the clear or masked.
#pragma once

#include <string>

#include "qlm/types.h"
#include "ui/edit.h"

namespace dialogs {

inline constexpr std::size_t kPasswordMinLength = 6;
inline constexpr std::size_t kPasswordMaxLength = 32;

// The resource keys of the messages for an empty, a short and a long password.
struct PasswordMessages {
  const char* needed;
  const char* tooShort;
  const char* tooLong;
};

// True when `password` has 6 to 32 characters (characters, not bytes).
// Otherwise shows the matching message (caption "Notify", error icon) owned
// by `owner` and answers false.
bool AcceptPasswordLength(const std::wstring& password, const PasswordMessages& messages,
                          NativeWindow owner);

// Lets `edit` take no more characters than the rule allows, or than
// `current` already has (a password stored before the rule stays whole).
void LimitPasswordLength(ui::Edit edit, const std::wstring& current);

// The character `edit` masks with, or `current` while it shows its text in
// the clear: hiding the password again must never leave it readable.
wchar_t PasswordMaskOf(ui::Edit edit, wchar_t current);

// Shows `password` in `edit` in the clear, or masked with `mask`, at once.
void ShowPasswordInClear(ui::Edit edit, bool inClear, wchar_t mask, const std::wstring& password);

}  // namespace dialogs
