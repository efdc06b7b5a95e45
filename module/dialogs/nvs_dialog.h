// CNVSDialog: the base of the small settings dialogs (the lock and
// automatic reply dialog, the settings password dialog). Controls of managed
// settings stay disabled, and the dialog disappears while the client is
// locked (its password field would otherwise show the owner's password).
#pragma once

#include "dialogs/lock_registration.h"
#include "nvcommon/nv_dialog.h"
#include "services/module_services.h"

class CNVSDialog : public CNVDialog {
 public:
  CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleServices& services);
  ~CNVSDialog() override;

  // Enables control `id` unless its setting is managed (then disables it).
  // 0 when the dialog has no such control.
  int EnableSettingControl(int id);

 protected:
  qlm_module::ModuleServices& services() const { return services_; }
  common::Status OnCreate() override;
  void OnDestroy() override;

 private:
  qlm_module::ModuleServices& services_;
  dialogs::LockRegistration registration_;
};
