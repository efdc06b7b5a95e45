// The command line of qlm-host, parsed into plain values. Parsing knows only
// the syntax; checking keys against the catalogue and running the command
// happen elsewhere, so the parser can be tested without the module.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

enum class Command {
  kNone,
  kGet,
  kSet,
  kList,
  kShowUser,
  kEvents,
  kWindow,      // window_cli.h
  kLock,        // window_cli.h
  kUnlock,      // window_cli.h
  kScreenshot,  // window_cli.h
  kSettings,    // window_cli.h, settings_command.h
  kContacts,    // contact_cli.h
  kBlock,       // contact_cli.h
  kProxy,       // proxy_command.h
  kExport,      // transfer_cli.h, transfer_commands.h
  kImport,      // transfer_cli.h, transfer_commands.h
  kReset,       // transfer_cli.h, transfer_commands.h
};
enum class Family { kApplication, kUser };

// One KEY VALUE pair of `set`.
struct Assignment {
  std::string key;
  std::string value;
  bool operator==(const Assignment&) const = default;
};

struct HostOptions {
  Command command = Command::kNone;
  Family family = Family::kApplication;
  std::string key;                        // get
  std::vector<Assignment> assignments;    // set: applied in the order given
  std::string uid;                        // show-user
  std::string password;                   // unlock ("-": read from standard input)
  std::string screenshot;                 // screenshot: what to show
  std::string outputPath;                 // screenshot: the PNG to write
  std::string target;                     // proxy: the URL asked about (empty: the default)
  std::optional<std::string> user;        // --user: logged in around the command
  std::optional<std::string> nick;        // --nick
  std::optional<std::string> modulePath;  // --module
  // --launch: the module reads it from the process arguments itself.
  std::optional<std::string> launch;
  std::string blockAction;               // block: list, add or remove
  std::vector<std::string> blockIds;     // block add / remove
  std::optional<std::string> stateText;  // --state as given
  int presence = 0;                      // --state: 0 online, 1 away, 2 dnd, 6 offline
  int page = -1;                         // settings --page: the sheet's start page
  std::optional<std::string> pageText;   // --page as given
  std::string transferFile;              // export, import: the settings file
  std::vector<std::string> resetKeys;    // reset KEY...
  bool appFamily = false;                // export, reset: --app
  bool userFamily = false;               // export, reset: --user without a UID after it
  bool withSecrets = false;              // export: --with-secrets
  bool events = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  HostOptions options;
  // One line for stderr; empty when the command line is usable.
  std::string error;
  bool ok() const { return error.empty(); }
};

// `args` are the arguments after the program name. Options may stand before
// or after the command; "--" ends them, so a value may begin with "--".
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// "app" or "user".
const char* FamilyName(Family family);

}  // namespace host
