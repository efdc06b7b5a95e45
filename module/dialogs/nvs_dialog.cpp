/*
 * Ties the lock registration to the life of the window: registered once the base has created it,
 * unregistered before the base handles its destruction.
 */
#include "dialogs/nvs_dialog.h"

#include "dialogs/managed_controls.h"

CNVSDialog::CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleServices& services)
    : CNVDialog(templateId, parent), services_(services) {}

CNVSDialog::~CNVSDialog() = default;

common::Status CNVSDialog::OnCreate() {
  common::Status created = CNVDialog::OnCreate();
  if (!created.ok()) return created;
  registration_.Register(services_, GetWindow());
  return common::Status::Ok();
}

void CNVSDialog::OnDestroy() {
  registration_.Unregister(services_);
  CNVDialog::OnDestroy();
}

int CNVSDialog::EnableSettingControl(int id) {
  // The leading :: is needed because this member hides the free function of the same name.
  return ::EnableSettingControl(*this, services_, id, true);
}
