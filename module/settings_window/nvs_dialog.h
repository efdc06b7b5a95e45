// CNVSDialog: the base of the settings window's small dialogs (the lock and
// automatic reply dialog, the settings password dialog). Controls of managed
// settings stay disabled.
#pragma once

#include "frame/module_context.h"
#include "nvcommon/nv_dialog.h"

class CNVSDialog : public CNVDialog {
 public:
  CNVSDialog(int templateId, NativeWindow parent, qlm_module::ModuleContext& module);
  ~CNVSDialog() override;

  // Enables control `id` unless its setting is managed (then disables it).
  // 0 when the dialog has no such control.
  int EnableSettingControl(int id);

 protected:
  qlm_module::ModuleContext& module() const { return module_; }

 private:
  qlm_module::ModuleContext& module_;
};
