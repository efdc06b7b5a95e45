// export, import and reset through the module's optional service
// "setting_transfer". A passphrase is read as passwords are: one line from
// standard input, asked for without echo at a terminal (twice for export).
#pragma once

#include <istream>
#include <ostream>

#include "cli/cli.h"

namespace host {

// Prints the module's report (on `out` when done, on `err` when not), then
// the --events lines. Exit 0 done, 1 failed or refused, 2 when the user
// settings are needed and no --user was given, or no passphrase was read.
int RunTransferCommand(const HostOptions& options, std::istream& in, std::ostream& out,
                       std::ostream& err);

}  // namespace host
