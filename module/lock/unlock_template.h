// Dialog template 129, shared by both unlock dialogs, and the wiping of its
// password field.
#pragma once

#include <string>

class CNVDialog;

inline constexpr int kUnlockTemplateId = 129;
inline constexpr int kUnlockPasswordId = 30002;
inline constexpr int kUnlockTextId = 1109;

// Clears `password` from memory and empties the field bound to it.
void ClearPasswordField(CNVDialog& dialog, std::wstring& password);
// Gives the password field the focus; false when the template has none.
bool FocusPasswordField(CNVDialog& dialog);
