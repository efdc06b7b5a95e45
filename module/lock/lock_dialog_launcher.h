// Runs the lock dialog (the automatic reply dialog, standalone) for the lock
// service's ShowLockDialog.
#pragma once

#include "qlm/types.h"
#include "services/module_services.h"

// Runs the dialog modally with `owner` as its owner window (0: the desktop),
// loading its values from the user settings, with the asterisk as password
// character and both check boxes cleared. Its modal result (1 OK, 2 Cancel),
// or -1 when it could not run.
int RunLockDialog(NativeWindow owner, qlm_module::ModuleServices& services);
