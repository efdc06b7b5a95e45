/*
 * Empties the unlock password in memory and on screen, and focuses its field.
 */
#include "lock/unlock_template.h"

#include "lock/secure_wipe.h"
#include "nvcommon/nv_dialog.h"
#include "ui/edit.h"

void ClearPasswordField(CNVDialog& dialog, std::wstring& password) {
  // Wiped first, so that the push below writes the emptied string into the field.
  SecureWipe(password);
  dialog.UpdateData(false);
}

bool FocusPasswordField(CNVDialog& dialog) {
  return dialog.GetItem<ui::Edit>(kUnlockPasswordId).SetFocus();
}
