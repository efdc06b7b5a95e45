// The commands around the user's contacts and the local block list, and the
// host's presence state (--state): parsing here, running in
// commands/contact_commands.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace host {

// Fills `options` for contacts and block. nullopt when `words` names
// neither; else the error text, empty when fine.
std::optional<std::string> ParseContactCommand(const std::vector<std::string>& words,
                                               HostOptions& options);

// Turns --state (online, away, dnd or offline) into the presence state the
// host reports; the error text, empty when fine or not given.
std::string ParsePresence(HostOptions& options);

}  // namespace host
