#include "lock/lock_dialog_launcher.h"

// The automatic reply dialog joins with the settings window; until then the
// lock dialog cannot run.
int RunLockDialog(NativeWindow) { return -1; }
