// The commands around the lock service and the main window: parsing here,
// running in lock_commands.h and window_command.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace host {

// What `screenshot` can show.
inline constexpr std::string_view kScreenshotTargets[] = {
    "unlock-dialog", "main-locked", "main-unlocked",
    // settings_command.h
    "settings-sheet", "settings-on-screen", "lock-reply-dialog", "setting-password-dialog",
    "black-list-dialog", "white-list-dialog", "contact-picker", "proxy-auth-dialog"};

// Fills `options` for window, lock, unlock and screenshot. nullopt when
// `words` names none of them; else the error text, empty when fine.
std::optional<std::string> ParseWindowCommand(const std::vector<std::string>& words,
                                              HostOptions& options);

}  // namespace host
