// The settings unlock dialog (template 129): run modally before the settings
// window opens while the settings are protected (KSSettingLock). It ends with
// OK only for the password stored in KSSettingUnlockPwd (exact, case-
// sensitive); with none stored nothing opens it. While it exists the module
// holds it as ModuleContext::settingUnlockDialog, so a second request for the
// settings window can bring it to the front. UI thread only.
#pragma once

#include <string>

#include "frame/module_context.h"
#include "nvcommon/nv_dialog.h"

class CDlgQLMSettingUnlock final : public CNVDialog {
 public:
  // `module` gives the core for the settings read and holds the reference.
  explicit CDlgQLMSettingUnlock(qlm_module::ModuleContext& module);
  ~CDlgQLMSettingUnlock() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void Finish(int result);

  qlm_module::ModuleContext& module_;
  std::wstring password_;
};
