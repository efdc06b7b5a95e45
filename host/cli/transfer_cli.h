// export, import and reset: the settings to and from a file and back to
// their defaults. Parsing here, running in commands/transfer_commands.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace host {

// Fills `options` for export, import and reset. nullopt when `words` names
// none of them; else the error text, empty when fine.
std::optional<std::string> ParseTransferCommand(const std::vector<std::string>& words,
                                                HostOptions& options);

// --app, --user (alone) and --with-secrets belong to export and reset only,
// and need what they choose to exist; the error text, empty when fine.
std::string CheckTransferOptions(const HostOptions& options);

}  // namespace host
