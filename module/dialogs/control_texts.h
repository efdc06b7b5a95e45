// The translation of the template texts of the settings window's pages.
#pragma once

#include "ui/dialog.h"

namespace dialogs {

// Replaces every control text of `dialog` that is a resource key by its
// text, and names its lists after their labels for screen readers. Edits
// keep their contents: they hold the user's data.
void TranslateControlTexts(ui::Dialog& dialog);

}  // namespace dialogs
