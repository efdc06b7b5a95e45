/*
 * Keeps the module context beside the dialog, so that EnableSettingControl can hand both to the
 * shared function of that name.
 */
#include "settings_window/nvs_dialog.h"

#include "settings_window/setting_control.h"

CNVSDialog::CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleContext& module)
    : CNVDialog(templateId, parent), module_(module) {}

CNVSDialog::~CNVSDialog() = default;

int CNVSDialog::EnableSettingControl(int id) {
  return settings_window::EnableSettingControl(*this, module_, id, true);
}
