#include "lock/lock_dialog_launcher.h"

#include "dialogs/repsonsion_dlg.h"

int RunLockDialog(NativeWindow owner, qlm_module::ModuleServices& services) {
  // Standalone: the dialog reads the user's settings itself; the password
  // character and both check boxes start as the dialog's defaults.
  CRepsonsionDlg dialog(owner, 0, services);
  return dialog.DoModal();
}
