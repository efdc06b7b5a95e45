// proxy [URL]: what the module's GetProxyInfo answers for URL, one
// "name value" line each (result, type, host, port, need-auth, user,
// password as ***). With a display the system proxy's credentials dialog
// can show; without one it counts as cancelled, which a line on stderr says.
#pragma once

#include <ostream>
#include <string>

#include "cli/cli.h"
#include "qlm/setting.h"

namespace host {

// The target when the command names none: the client's account server.
std::string DefaultProxyTarget();

// The answer's lines for `target`.
void PrintProxyInfo(qlm::IQLMSetting& settings, const std::string& target, std::ostream& out);

int RunProxyCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                    std::ostream& err);

}  // namespace host
