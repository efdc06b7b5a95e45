// One run of the host with the module: the core and its services, the module
// started, the user logged in (with --user), and all of it undone in Stop().
// The command line runs a single command between Start() and Stop()
// (commands/command_run.h); a window host runs its event loop there, with
// queued delivery through core/event_pump.h.
#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "commands/transcript.h"
#include "core/data_core.h"
#include "core/host_core.h"
#include "core/log_service.h"
#include "core/module_library.h"
#include "core/net_network.h"
#include "qlm/setting.h"

namespace host {

class HostSession {
 public:
  // Problems go to `err`; --verbose lines too.
  HostSession(const HostOptions& options, std::ostream& err);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Checks the data folder, loads and starts the module, logs the user in.
  // An exit code; kExitOk when the session is running.
  int Start();
  // Logs the user out, announces the quit, shuts the module down. Safe to
  // call twice and after a failed Start().
  void Stop();

  // Logs `identity` in (101 with 2, then 4), after logging out a user who
  // is still logged in, with the contacts of that user and a fresh random
  // visit password; LogOut sends 101 with 6. Both deliver at once.
  void LogIn(HostIdentity identity);
  void LogOut();
  bool loggedIn() const { return loggedIn_; }
  const std::optional<HostIdentity>& identity() const { return data_.identity(); }
  HostDataCore& dataCore() { return data_; }

  // Delivers every queued event now, on the calling (main) thread.
  void Settle() { core_.events().Drain(); }

  HostCore& core() { return core_; }
  // The module's settings service, or nullptr.
  qlm::IQLMSetting* settings();
  const Transcript& transcript() const { return transcript_; }

 private:
  void Step(int code, std::intptr_t first);
  // Reads <user dir>/Contacts.xml of the user being logged in; a file that
  // cannot be read gives an empty tree and a line on `err`.
  void LoadContacts();
  void LogInStep();

  const HostOptions& options_;
  std::ostream& err_;
  Transcript transcript_;
  HostCore core_;
  HostLogService log_;
  HostNetwork network_;
  HostDataCore data_;
  // Last, so the module is closed before the services it may point at go.
  std::unique_ptr<ModuleLibrary> module_;
  bool started_ = false;
  bool loggedIn_ = false;
};

}  // namespace host
