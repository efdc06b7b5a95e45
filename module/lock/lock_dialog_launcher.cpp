#include "lock/lock_dialog_launcher.h"

#include "frame/module_context.h"
#include "settings_window/repsonsion_dlg.h"

int RunLockDialog(NativeWindow owner) {
  // Standalone: the dialog reads the user's settings itself; the password
  // character and both check boxes start as the dialog's defaults.
  CRepsonsionDlg dialog(owner, 0, qlm_module::Module());
  return dialog.DoModal();
}
