/*
 * Wraps a command in the life of one session: start, run, stop, then the recorded events.
 * RunInSession owns that order and takes the command as a callable, so other commands can reuse
 * it; RunCommandLine supplies the callable that picks between the contact and the setting
 * commands. The exit code comes from Start or from the command, and neither stopping nor printing
 * changes it.
 */
#include "commands/command_run.h"

#include "commands/contact_commands.h"
#include "commands/setting_commands.h"
#include "commands/transcript.h"
#include "core/exit_codes.h"

namespace host {

int RunInSession(const HostOptions& options, std::ostream& out, std::ostream& err,
                 const std::function<int(HostSession&)>& command) {
  int code = kExitOk;
  // Declared outside the block because it has to outlive the session it is copied from.
  Transcript transcript;
  {
    HostSession session(options, err);
    code = session.Start();
    if (code == kExitOk) code = command(session);
    // Stop also runs after a failed Start. The transcript is taken after it, so events sent while
    // stopping are included, and it is printed once the session is destroyed, behind the command's
    // own output.
    session.Stop();
    transcript = session.transcript();
  }
  if (options.events) transcript.PrintTo(out);
  return code;
}

int RunCommandLine(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return RunInSession(options, out, err, [&](HostSession& session) {
    // The events command and the contact commands are handled before the setting service is looked
    // up, so they do not fail when that service is absent.
    if (options.command == Command::kEvents) return kExitOk;
    if (options.command == Command::kContacts || options.command == Command::kBlock)
      return RunContactCommand(options, session, out, err);
    qlm::IQLMSetting* settings = session.settings();
    if (settings == nullptr) {
      err << "qlm-host: the module did not register \"setting_interface\"\n";
      return kExitFailure;
    }
    return RunSettingCommand(options, *settings, out, err);
  });
}

}  // namespace host
