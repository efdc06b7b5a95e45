#include "dialogs/nvs_dialog.h"

#include "dialogs/managed_controls.h"
#include "services/lock_service.h"

CNVSDialog::CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleServices& services)
    : CNVDialog(templateId, parent), services_(services) {}

CNVSDialog::~CNVSDialog() = default;

common::Status CNVSDialog::OnCreate() {
  common::Status created = CNVDialog::OnCreate();
  if (!created.ok()) return created;
  if (qlm_module::LockService* lock = services_.lockService()) {
    registeredWindow_ = GetWindow();
    lock->RegisterWindowToShow(registeredWindow_);
  }
  return common::Status::Ok();
}

void CNVSDialog::OnDestroy() {
  qlm_module::LockService* lock = services_.lockService();
  if (registeredWindow_ != 0 && lock != nullptr)
    lock->Published().UnregisterWindow(registeredWindow_);
  registeredWindow_ = 0;
  CNVDialog::OnDestroy();
}

int CNVSDialog::EnableSettingControl(int id) {
  return ::EnableSettingControl(*this, services_, id, true);
}
