/*
 * Parses the `contacts` and `block` commands and the --state option into HostOptions.
 * ParseContactCommand answers nullopt for a command that is not its own, an empty string on
 * success and a message otherwise. ParsePresence is separate because --state is not tied to these
 * commands.
 */
#include "cli/contact_cli.h"

#include <array>
#include <string_view>

namespace host {
namespace {

struct PresenceName {
  std::string_view name;
  int state;
};

constexpr std::array kPresences = {PresenceName{"online", 0}, PresenceName{"away", 1},
                                   PresenceName{"dnd", 2}, PresenceName{"offline", 6}};

// The empty string returned here becomes an optional that holds a value, so ParseCommand sees a
// handled command and not an unknown one.
std::string NeedsUser(const HostOptions& options, const std::string& command) {
  if (options.user) return {};
  return "'" + command + "' needs --user UID, the user whose " +
         (command == "contacts" ? "contacts to list" : "block list to use");
}

}  // namespace

// Reads words[0] unchecked, so `words` must not be empty; ParseCommand rejects that case
// beforehand.
std::optional<std::string> ParseContactCommand(const std::vector<std::string>& words,
                                               HostOptions& options) {
  const std::string& command = words[0];
  if (command == "contacts") {
    options.command = Command::kContacts;
    if (words.size() > 1) return "'contacts': unexpected argument '" + words[1] + "'";
    return NeedsUser(options, command);
  }
  if (command != "block") return std::nullopt;
  options.command = Command::kBlock;
  if (words.size() < 2) return std::string("'block' needs list, add or remove");
  options.blockAction = words[1];
  if (options.blockAction == "list") {
    if (words.size() > 2) return "'block list': unexpected argument '" + words[2] + "'";
  } else if (options.blockAction == "add" || options.blockAction == "remove") {
    if (words.size() < 3) return "'block " + options.blockAction + "' needs at least one UID";
    // Skips "block" and the action, so "block add 7 8" stores 7 and 8.
    options.blockIds.assign(words.begin() + 2, words.end());
  } else {
    return "'block' needs list, add or remove, not '" + options.blockAction + "'";
  }
  return NeedsUser(options, command);
}

// Without --state the presence keeps its default of 0. Names must match exactly, so "Away" or an
// empty value is an error.
std::string ParsePresence(HostOptions& options) {
  if (!options.stateText) return {};
  for (const PresenceName& presence : kPresences) {
    if (*options.stateText == presence.name) {
      options.presence = presence.state;
      return {};
    }
  }
  return "--state needs online, away, dnd or offline, not '" + *options.stateText + "'";
}

}  // namespace host
