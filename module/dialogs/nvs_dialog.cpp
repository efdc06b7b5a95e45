#include "dialogs/nvs_dialog.h"

#include "dialogs/managed_controls.h"

CNVSDialog::CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleServices& services)
    : CNVDialog(templateId, parent), services_(services) {}

CNVSDialog::~CNVSDialog() = default;

int CNVSDialog::EnableSettingControl(int id) {
  return ::EnableSettingControl(*this, services_, id, true);
}
