/*
 * Runs lock and unlock against the lock service of a session started for this one command.
 * RunLockCommand looks the service up inside RunInSession and hands it to RunAgainst, which locks
 * first for both commands and goes on to a password only for unlock. The result code goes to out,
 * explanations go to err.
 */
#include "commands/lock_commands.h"

#include <chrono>
#include <string>
#include <thread>

#include "cli/typed_line.h"
#include "commands/command_run.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "core/host_session.h"
#include "qlm/services.h"
#include "qlm/system_lock.h"

namespace host {
namespace {

std::string ReadPassword(const HostOptions& options, std::istream& in) {
  if (options.password != "-") return options.password;
  // End of input gives an empty password, which is then tried like any other.
  return ReadValueLine(in, "Password").value_or(std::string());
}

// Unlock, waiting as the dialogs do while the module answers that the try
// comes too soon after a run of wrong passwords (at most 30 s, but never
// for ever).
int UnlockWhenHeard(qlm::IQLMSystemLock& lock, const std::wstring& password, std::ostream& err) {
  constexpr auto kPoll = std::chrono::milliseconds(250);
  // Four polls a second for 35 seconds, 140 in all, leaves a margin over the 30 second wait. If
  // the answer is still kLockTryLater after that, it is returned and the command fails.
  constexpr int kMostPolls = 35 * 4;
  int result = lock.Unlock(password.c_str());
  if (result == qlm::kLockTryLater)
    err << "qlm-host: too many wrong passwords in a row; waiting before this one is tried\n";
  for (int poll = 0; result == qlm::kLockTryLater && poll < kMostPolls; ++poll) {
    std::this_thread::sleep_for(kPoll);
    result = lock.Unlock(password.c_str());
  }
  return result;
}

// Runs the command against a started session's lock service.
int RunAgainst(qlm::IQLMSystemLock& lock, const HostOptions& options, std::istream& in,
               std::ostream& out, std::ostream& err) {
  const int locked = lock.Lock();
  if (options.command == Command::kLock) {
    out << locked << '\n';
    return locked == 0 ? kExitOk : kExitFailure;
  }
  // Without a lock in place the unlock result would say nothing about the password, so the command
  // stops before asking for one.
  if (locked != 0) {
    err << "qlm-host: cannot lock before unlocking: " << locked
        << (locked == qlm::kLockNoPassword ? " (the user has no KSUnlockPassword)" : "") << '\n';
    return kExitFailure;
  }
  std::string typed = ReadPassword(options, in);
  std::wstring password = CStrConv::utf8_2_unicode(typed);
  // The narrow copy is done with once converted, so it is wiped before the wait, which can last 35
  // seconds.
  common::SecureWipe(typed);
  const int unlocked = UnlockWhenHeard(lock, password, err);
  common::SecureWipe(password);
  out << unlocked << '\n';
  return unlocked == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int RunLockCommand(const HostOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  return RunInSession(options, out, err, [&](HostSession& session) {
    auto* lock = session.core().Find<qlm::IQLMSystemLock>(qlm::kServiceSystemLock);
    if (lock == nullptr) {
      err << "qlm-host: the module did not register \"systemlock_interface\"\n";
      return kExitFailure;
    }
    return RunAgainst(*lock, options, in, out, err);
  });
}

}  // namespace host
