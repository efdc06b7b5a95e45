// qlm-host: parses the command line and runs it. Command-line commands need
// no QApplication; window and screenshot create one (window_command.h).
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/host_paths.h"
#include "cli/usage.h"
#include "cli/user_id.h"
#include "commands/command_run.h"
#include "commands/lock_commands.h"
#include "commands/proxy_command.h"
#include "commands/setting_commands.h"
#include "commands/setting_values.h"
#include "commands/settings_command.h"
#include "commands/show_user.h"
#include "commands/transfer_commands.h"
#include "commands/window_command.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "nvcommon/qlm_function.h"

namespace {

// Checks that need no module: a known key and a usable user id.
std::string CheckBeforeStart(const host::HostOptions& options) {
  // An empty result means no problem. The key is judged first, so when both the key and the user
  // id are bad, the key's message is the one shown.
  if (std::string problem = host::CheckCommandKey(options); !problem.empty()) return problem;
  if (options.user) {
    // The check applies to the short id taken from the completed one, not to the text as it was
    // typed.
    std::wstring uid = host::FullUserId(CStrConv::utf8_2_unicode(*options.user));
    std::string problem = host::CheckShortUserId(QLMFunction::GetShortUID(uid));
    if (!problem.empty()) return "--user: " + problem;
  }
  return {};
}

}  // namespace

// Problems with the command line or its values end in kExitUsage (2) before a command runs; after
// that the command's own result becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  // Parsing needs the words intact, so it has to come before the wiping below; the options are
  // read from `parsed` afterwards.
  host::ParseResult parsed = host::ParseCommandLine(words);
  host::HostOptions& options = parsed.options;
  // A launch parameter carries a visit code, which the module takes from
  // the process's arguments itself: the host keeps no copy of its own.
  for (std::string& word : words) common::SecureWipe(word);
  if (options.launch) common::SecureWipe(*options.launch);
  // Help and version are answered before parsed.ok() is asked, so a flag that was set wins over a
  // parse error and the exit code is kExitOk.
  if (options.help) {
    std::cout << host::UsageText();
    return host::kExitOk;
  }
  if (options.version) {
    std::cout << host::VersionText();
    return host::kExitOk;
  }
  if (!parsed.ok()) {
    std::cerr << "qlm-host: " << parsed.error << '\n';
    return host::kExitUsage;
  }
  // Stands before the read from std::cin, so a wrong key or user id is reported without waiting
  // for input.
  if (std::string problem = CheckBeforeStart(options); !problem.empty()) {
    std::cerr << "qlm-host: " << problem << '\n';
    return host::kExitUsage;
  }
  if (auto status = host::TakeValuesFromInput(options, std::cin); !status.ok()) {
    std::cerr << "qlm-host: " << status.message() << '\n';
    return host::kExitUsage;
  }
  // Must follow TakeValuesFromInput, since a value may come from the input as well as from the
  // command line.
  if (std::string problem = host::CheckStorableValues(options); !problem.empty()) {
    std::cerr << "qlm-host: " << problem << '\n';
    return host::kExitUsage;
  }
  host::EnsureAppDirectoryVariable();
  // A listed command returns from inside the switch; one that is not listed leaves through default
  // and reaches RunCommandLine. kLock and kUnlock share a call, which tells them apart by
  // options.command.
  switch (options.command) {
    case host::Command::kShowUser:
      return host::ShowUser(options.uid, std::cout, std::cerr);
    case host::Command::kLock:
    case host::Command::kUnlock:
      return host::RunLockCommand(options, std::cin, std::cout, std::cerr);
    case host::Command::kWindow:
      return host::RunWindowCommand(options, argc, argv, std::cout, std::cerr);
    case host::Command::kScreenshot:
      return host::RunScreenshotCommand(options, argc, argv, std::cerr);
    case host::Command::kSettings:
      return host::RunSettingsCommand(options, argc, argv, std::cout, std::cerr);
    case host::Command::kExport:
    case host::Command::kImport:
    case host::Command::kReset:
      return host::RunTransferCommand(options, std::cin, std::cout, std::cerr);
    case host::Command::kProxy:
      return host::RunProxyCommand(options, argc, argv, std::cout, std::cerr);
    default:
      break;
  }
  return host::RunCommandLine(options, std::cout, std::cerr);
}
