// One command-line run of the module: a session started, one command on it,
// the session stopped, then the --events lines.
#pragma once

#include <functional>
#include <ostream>

#include "cli/cli.h"
#include "core/host_session.h"

namespace host {

// Start, `command` on the running session (skipped when Start fails), Stop,
// then the --events lines. The exit code.
int RunInSession(const HostOptions& options, std::ostream& out, std::ostream& err,
                 const std::function<int(HostSession&)>& command);

// get, set, list and events in a session of their own.
int RunCommandLine(const HostOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
