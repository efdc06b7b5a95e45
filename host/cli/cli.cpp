/*
 * Turns the argument list into HostOptions plus at most one error line. ParseCommandLine makes one
 * pass that sends option words to TakeOption, which looks them up in two tables, and collects the
 * rest as command words. ParseCommand then reads those words, so an option counts wherever it
 * stands on the line. The checks that need both the command and the options run last. Throughout,
 * an empty error string means success, and later stages are skipped once an error is set.
 */
#include "cli/cli.h"

#include <array>
#include <string_view>

#include "cli/contact_cli.h"
#include "cli/transfer_cli.h"
#include "window/window_cli.h"

namespace host {
namespace {

// Appended once, at the end of ParseCommandLine, so the helpers return their messages without it.
constexpr std::string_view kSeeHelp = " (see qlm-host --help)";

// The member pointer says which HostOptions field receives the text, so a further option of this
// kind needs a table row and a field but no new branch in TakeOption.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> HostOptions::*field;
};

// These fields keep the text as given. Turning --state into a number waits for ParsePresence,
// after the command has been parsed.
constexpr std::array kValueOptions = {
    ValueOption{"--user", &HostOptions::user},
    ValueOption{"--nick", &HostOptions::nick},
    ValueOption{"--module", &HostOptions::modulePath},
    ValueOption{"--launch", &HostOptions::launch},
    ValueOption{"--page", &HostOptions::pageText},
    ValueOption{"--state", &HostOptions::stateText},
};

struct FlagOption {
  std::string_view name;
  bool HostOptions::*field;
};

// Two rows may share a field, as --help and -h do.
constexpr std::array kFlagOptions = {
    FlagOption{"--events", &HostOptions::events},
    FlagOption{"--verbose", &HostOptions::verbose},
    FlagOption{"--help", &HostOptions::help},
    FlagOption{"-h", &HostOptions::help},
    FlagOption{"--version", &HostOptions::version},
    FlagOption{"--app", &HostOptions::appFamily},
    FlagOption{"--with-secrets", &HostOptions::withSecrets},
};

// A lone "-" and a negative number such as "-1" are not options, so they reach the command as
// values. "--" does count as one here, which matters to the look-ahead for --user in TakeOption.
bool IsOption(std::string_view word) { return word.starts_with("--") || word == "-h"; }

// Fills `options` from one option word (and the next word for options with a
// value). Returns the error text, empty when fine.
std::string TakeOption(const std::vector<std::string>& args, std::size_t& index,
                       HostOptions& options) {
  // Views into args stay valid when index moves on, because args itself is never changed.
  std::string_view word = args[index];
  std::string_view name = word;
  std::optional<std::string> inlineValue;
  // Only the first '=' splits, so "--launch=a=b" gives the name "--launch" and the value "a=b".
  if (auto equals = word.find('='); equals != std::string_view::npos) {
    name = word.substr(0, equals);
    inlineValue = std::string(word.substr(equals + 1));
  }
  for (const auto& flag : kFlagOptions) {
    if (name != flag.name) continue;
    if (inlineValue) return "option " + std::string(name) + " takes no value";
    options.*flag.field = true;
    return {};
  }
  // export and reset take --user alone (at the end, or before another
  // option) for the user settings; with a word after it, it names the user.
  if (name == "--user" && !inlineValue && (index + 1 >= args.size() || IsOption(args[index + 1]))) {
    options.userFamily = true;
    return {};
  }
  for (const auto& option : kValueOptions) {
    if (name != option.name) continue;
    // Stops "--user 501 export --user a.json" from taking a.json as the UID and leaving export
    // without its FILE. Repeating the same UID passes.
    if (option.field == &HostOptions::user && options.user && !inlineValue &&
        index + 1 < args.size() && *options.user != args[index + 1])
      return "--user given twice ('" + *options.user + "' and '" + args[index + 1] + "')";
    if (inlineValue) {
      options.*option.field = *inlineValue;
    } else if (index + 1 < args.size()) {
      // Advancing index makes the caller's loop skip the value. The next word is taken whatever it
      // looks like, so "--nick --events" sets the nickname to "--events"; only --user looks ahead.
      options.*option.field = args[++index];
    } else {
      return "option " + std::string(name) + " needs a value";
    }
    return {};
  }
  return "unknown option '" + std::string(word) + "'";
}

// Success guarantees that words[1] exists, which ExpectCount and TakeAssignments rely on when they
// build their messages.
std::string ParseFamily(const std::string& command, const std::vector<std::string>& words,
                        HostOptions& options) {
  if (words.size() < 2) return "'" + command + "' needs 'app' or 'user'";
  if (words[1] == "app") {
    options.family = Family::kApplication;
  } else if (words[1] == "user") {
    options.family = Family::kUser;
  } else {
    return "'" + command + "' needs 'app' or 'user', not '" + words[1] + "'";
  }
  return {};
}

// `count` includes the command and the family, so "get app KEY" expects 3. For list the missing
// text can be empty: ParseFamily has already ensured two words, so that branch is not reached.
std::string ExpectCount(const std::vector<std::string>& words, std::size_t count,
                        std::string_view missing) {
  if (words.size() < count)
    return "'" + words[0] + " " + words[1] + "': missing " + std::string(missing);
  if (words.size() > count) return "'" + words[0] + "': unexpected argument '" + words[count] + "'";
  return {};
}

// "set FAMILY KEY VALUE [KEY VALUE ...]".
std::string TakeAssignments(const std::vector<std::string>& words, HostOptions& options) {
  if (words.size() < 3) return "'set " + words[1] + "': missing KEY and VALUE";
  // Command and family make two words and each pair adds two, so a complete line has an even
  // count. "set app A 1 B" has five, and the last word, B, is the key without a value.
  if (words.size() % 2 != 0) {
    return "'set " + words[1] + "': missing VALUE for '" + words.back() + "'";
  }
  // Pairs start at index 2. A key given twice is kept twice, in order.
  for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
    options.assignments.push_back(Assignment{words[i], words[i + 1]});
  }
  return {};
}

// Sets options.command before checking the remaining words, so it can be filled in even when an
// error comes back. Callers must look at the error first.
std::string ParseCommand(const std::vector<std::string>& words, HostOptions& options) {
  if (words.empty()) return "no command given";
  const std::string& command = words[0];
  std::string error;
  if (command == "get" || command == "set" || command == "list") {
    error = ParseFamily(command, words, options);
    if (!error.empty()) return error;
    if (command == "get") {
      options.command = Command::kGet;
      error = ExpectCount(words, 3, "KEY");
    } else if (command == "set") {
      options.command = Command::kSet;
      error = TakeAssignments(words, options);
    } else {
      options.command = Command::kList;
      error = ExpectCount(words, 2, "");
    }
    if (!error.empty()) return error;
    // Safe to index only now that ExpectCount has confirmed exactly three words.
    if (options.command == Command::kGet) options.key = words[2];
    // Works for a --user placed after the command too, since all options were taken before this
    // runs.
    if (options.family == Family::kUser && !options.user) {
      return "'" + command + " user' needs --user UID, the user whose settings to use";
    }
    return {};
  }
  if (command == "show-user") {
    options.command = Command::kShowUser;
    if (words.size() < 2) return "'show-user' needs a UID";
    if (words.size() > 2) return "'show-user': unexpected argument '" + words[2] + "'";
    options.uid = words[1];
    return {};
  }
  if (command == "events") {
    options.command = Command::kEvents;
    if (words.size() > 1) return "'events': unexpected argument '" + words[1] + "'";
    return {};
  }
  if (command == "proxy") {
    options.command = Command::kProxy;
    if (words.size() > 2) return "'proxy': unexpected argument '" + words[2] + "'";
    if (words.size() == 2) options.target = words[1];
    return {};
  }
  // Each of these parsers answers nullopt for a command that is not its own. The condition tests
  // for presence, not for text, so an empty string also returns here and means the command was
  // accepted.
  if (std::optional<std::string> error = ParseWindowCommand(words, options)) return *error;
  if (std::optional<std::string> error = ParseContactCommand(words, options)) return *error;
  if (std::optional<std::string> error = ParseTransferCommand(words, options)) return *error;
  // A short option such as -v, which qlm-host does not have, is no command.
  if (command.size() > 1 && command.front() == '-') return "unknown option '" + command + "'";
  return "unknown command '" + command + "'";
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Only the first "--" is dropped; a second one is an ordinary word, and so is everything else
    // after the first.
    if (!optionsEnded && args[i] == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(args[i])) {
      std::string error = TakeOption(args, i, result.options);
      // The first option error is kept, while the loop goes on so that later flags are still
      // recorded.
      if (!error.empty() && result.error.empty()) result.error = error;
    } else {
      words.push_back(args[i]);
    }
  }
  if (result.error.empty()) result.error = ParseCommand(words, result.options);
  // Needs options.command, so it must follow ParseCommand: whether --app or a bare --user is
  // allowed depends on the command.
  if (result.error.empty()) result.error = CheckTransferOptions(result.options);
  if (result.error.empty()) result.error = ParsePresence(result.options);
  if (!result.error.empty()) result.error += kSeeHelp;
  return result;
}

// Gives back the same words ParseFamily accepts. They are string literals, so the caller must not
// free them.
const char* FamilyName(Family family) { return family == Family::kUser ? "user" : "app"; }

}  // namespace host
