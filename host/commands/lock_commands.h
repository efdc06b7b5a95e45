// lock and unlock: the lock service of one run of the module. The lock state
// lives in the process, so `unlock` locks first with the user's unlock
// password (KSUnlockPassword, handed to the lock service at login) and then
// tries the given one.
#pragma once

#include <istream>
#include <ostream>

#include "cli/cli.h"

namespace host {

// Prints the result code of Lock (lock) or of Unlock (unlock) on `out`, then
// the --events lines. The exit code is 0 for result 0, else 1. A password
// "-" is read as one line from `in`, so it need not show in the process list.
// After five wrong passwords in a row (counted across runs), unlock waits
// as the dialogs do before its password is tried.
int RunLockCommand(const HostOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace host
