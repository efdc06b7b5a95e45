// contacts: the logged-in user's contact tree, one line per contact:
//   UID<TAB>NAME<TAB>friend|-<TAB>blocked|-
// block list|add|remove: the user's local block list through the shared
// library, one id per line for list. Ids are taken as given.
#pragma once

#include <ostream>

#include "cli/cli.h"
#include "core/host_session.h"

namespace host {

// An exit code; a refused change (an id that cannot be stored) is reported
// on `err` and fails the command.
int RunContactCommand(const HostOptions& options, HostSession& session, std::ostream& out,
                      std::ostream& err);

}  // namespace host
