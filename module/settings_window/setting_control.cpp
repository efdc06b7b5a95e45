/*
 * Applies the managed-setting rule when a control is enabled and translates a dialog's texts in
 * place.
 */
#include "settings_window/setting_control.h"

#include <string>

#include "nvcommon/resource_strings.h"
#include "settings/managed_settings.h"
#include "ui/edit.h"

namespace settings_window {

int EnableSettingControl(ui::Dialog& dialog, const qlm_module::ModuleContext& module, int id,
                         bool enable) {
  ui::Control control = dialog.GetItem(id);
  if (!control.IsValid()) return 0;
  // The rule can only turn true into false; a request to disable always stands.
  if (IsManagedControl(module.store.get(), static_cast<unsigned>(id))) enable = false;
  return control.Enable(enable) ? 1 : 0;
}

void TranslateControlTexts(ui::Dialog& dialog) {
  for (ui::Control& control : dialog.ChildControls()) {
    if (ui::Edit(control.widget()).IsValid()) continue;
    std::wstring text = control.GetText();
    // The key is looked up and replaced in the same string, so a text that is no key is left
    // alone.
    if (!text.empty() && QLMFunction::GetXDlgRes(text)) control.SetText(text);
  }
}

}  // namespace settings_window
