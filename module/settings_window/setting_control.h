// The managed-control rule of the settings window's pages and dialogs, and
// the translation of their template texts.
#pragma once

#include "frame/module_context.h"
#include "ui/dialog.h"

namespace settings_window {

// Enables or disables control `id` of `dialog` as `enable` says, except
// that a control bound to a centrally managed setting stays disabled. The
// result of the enable call (1 or 0); 0 when the dialog has no such control.
int EnableSettingControl(ui::Dialog& dialog, const qlm_module::ModuleContext& module, int id,
                         bool enable);

// Replaces every control text of `dialog` that is a resource key by its
// text. Edits keep their contents: they hold the user's data.
void TranslateControlTexts(ui::Dialog& dialog);

}  // namespace settings_window
