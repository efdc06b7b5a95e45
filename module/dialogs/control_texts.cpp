/*
 * Looks up each control's text as a key and writes it back only when the lookup succeeds, so
 * ordinary and empty texts stay as they are.
 */
#include "dialogs/control_texts.h"

#include <string>

#include "nvcommon/resource_strings.h"
#include "ui/accessible_names.h"
#include "ui/edit.h"

namespace dialogs {

void TranslateControlTexts(ui::Dialog& dialog) {
  for (ui::Control& control : dialog.ChildControls()) {
    if (ui::Edit(control.widget()).IsValid()) continue;
    std::wstring text = control.GetText();
    if (!text.empty() && QLMFunction::GetXDlgRes(text)) control.SetText(text);
  }
  if (QWidget* root = dialog.widget()) ui::NameItemViewsByTheirLabels(*root);
}

}  // namespace dialogs
