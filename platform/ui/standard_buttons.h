// The toolkit's standard buttons (OK, Cancel, Yes, No) with the texts of the
// client's string tables, so that message boxes and input dialogs speak the
// client's language beside its own dialogs, whatever the toolkit's locale.
#pragma once

class QDialogButtonBox;
class QInputDialog;
class QMessageBox;

namespace ui {

// Call after the buttons exist (QMessageBox: after its standard buttons are
// set).
void UseStringTableTexts(QMessageBox& box);
void UseStringTableTexts(QDialogButtonBox& buttons);
void UseStringTableTexts(QInputDialog& dialog);

}  // namespace ui
