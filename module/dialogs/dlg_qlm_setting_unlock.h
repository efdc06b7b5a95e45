// The settings unlock dialog (template 129): run modally before the settings
// window opens while the settings are protected (KSSettingLock). It ends with
// OK only for the password stored in KSSettingUnlockPwd (exact, case-
// sensitive); with none stored nothing opens it. While it exists it is the
// services' open settings unlock dialog, so a second request for the
// settings window can bring it to the front. Like the settings window it
// disappears while the client is locked. UI thread only.
#pragma once

#include "dialogs/lock_registration.h"
#include "dialogs/unlock_template.h"
#include "services/module_services.h"

class CDlgQLMSettingUnlock final : public CUnlockDialog {
 public:
  // `services` give the core for the settings read and hold the reference.
  explicit CDlgQLMSettingUnlock(qlm_module::ModuleServices& services);
  ~CDlgQLMSettingUnlock() override;

 protected:
  common::Status OnCreate() override;
  bool OnInitDialog() override;
  void OnDestroy() override;
  bool AcceptPassword(const std::wstring& password) override;
  std::chrono::milliseconds WaitBeforeTry() override;
  std::wstring Prompt() const override;

 private:
  qlm_module::ModuleServices& services_;
  dialogs::LockRegistration registration_;
};
