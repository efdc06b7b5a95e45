/*
 * Takes the module through one session: the constructor registers the host's services, Start()
 * loads the module and hands it the core, and Stop() undoes this in reverse. Login and quit go out
 * as events, each drained before the next step, so handlers see the data core as it was set just
 * before. The flags started_ and loggedIn_ turn the log-out and stop paths into no-ops when there
 * is nothing to undo.
 */
#include "core/host_session.h"

#include "cli/host_paths.h"
#include "cli/user_id.h"
#include "common/file_system.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "core/visit_password.h"
#include "nvcommon/qlm_function.h"
#include "nvunit/contacts_file.h"
#include "os/environment.h"
#include "qlm/events.h"
#include "qlm/services.h"

namespace host {
namespace {

std::optional<HostIdentity> IdentityFrom(const HostOptions& options) {
  if (!options.user) return std::nullopt;
  HostIdentity identity;
  identity.uid = FullUserId(CStrConv::utf8_2_unicode(*options.user));
  identity.nick = options.nick ? CStrConv::utf8_2_unicode(*options.nick)
                               : QLMFunction::GetShortUID(identity.uid);
  return identity;
}

}  // namespace

HostSession::HostSession(const HostOptions& options, std::ostream& err)
    : options_(options),
      err_(err),
      log_(transcript_, core_),
      network_(transcript_, options.verbose ? &err : nullptr),
      data_(IdentityFrom(options)) {
  data_.SetPresence(options.presence);
  // Set before the module starts, so the transcript also gets the events sent during Startup().
  core_.SetEventObserver([this](const QueuedEvent& event) { transcript_.AddEvent(event); });
  core_.RegisterInterface(qlm::kServiceLog, static_cast<qlm::ILogService*>(&log_));
  core_.RegisterInterface(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network_));
  core_.RegisterInterface(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data_));
}

HostSession::~HostSession() { Stop(); }

int HostSession::Start() {
  std::string dataDirectory = os::DataDirectory();
  if (auto status = CheckDataFolder(common::RealFileSystem(), dataDirectory); !status.ok()) {
    err_ << "qlm-host: cannot use the data folder " << dataDirectory << ": " << status.ToString()
         << '\n';
    return kExitFailure;
  }
  std::string path = ResolveModulePath(options_.modulePath);
  if (options_.verbose) err_ << "qlm-host: loading " << path << '\n';
  if (auto status = ModuleLibrary::Open(path, module_); !status.ok()) {
    err_ << "qlm-host: cannot load the settings module: " << status.message() << '\n';
    return kExitFailure;
  }
  module_->Startup(&core_);
  // Set only after the load succeeded, so Stop() does nothing after an early return above.
  started_ = true;
  // A level request from Startup() stays pending if the settings could not be read then; it is
  // retried here before the queued events are delivered.
  log_.TakePendingLevel();
  Settle();
  if (options_.user) LogInStep();
  return kExitOk;
}

void HostSession::LogIn(HostIdentity identity) {
  if (!started_) return;
  // Comes before SetIdentity, so handlers of the logged-out event still find the old user in the
  // data core.
  LogOut();
  data_.SetIdentity(std::move(identity));
  LogInStep();
}

void HostSession::LogOut() {
  if (!started_ || !loggedIn_) return;
  // Delivered while the data core still says logged in; the flag falls only afterwards.
  Step(qlm::kEventLoginState, qlm::kLoginStateLoggedOut);
  data_.SetLoggedIn(false);
  loggedIn_ = false;
}

void HostSession::LogInStep() {
  // Contacts and the logged-in flag are in place before the first Step, which runs the handlers at
  // once.
  LoadContacts();
  data_.SetLoggedIn(true);
  loggedIn_ = true;
  Step(qlm::kEventLoginState, qlm::kLoginStatePending);
  Step(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  // As the client's connection layer does once the user is online.
  if (qlm::IQLMSetting* store = settings()) {
    std::wstring password = NewVisitPassword();
    store->SetUserConfig(L"KSVisitRandomPassword", password.c_str(), 0);
    common::SecureWipe(password);
    Settle();
  }
}

void HostSession::LoadContacts() {
  std::vector<nvunit::Contact> contacts;
  std::wstring folder;
  // Without a user directory the list is empty and nothing is printed; only a failed load writes a
  // line.
  if (QLMFunction::GetUserDataDirectory(&core_, folder, 0)) {
    const std::string path = CStrConv::unicode_2_utf8(folder) + nvunit::kContactsFileName;
    if (auto status = nvunit::LoadContactsFile(common::RealFileSystem(), path, contacts);
        !status.ok()) {
      err_ << "qlm-host: the contact list is empty: " << status.ToString() << '\n';
      // Drops whatever a failed load may have left, so the data core gets an empty list, not a
      // partial one.
      contacts.clear();
    }
  }
  data_.SetContacts(contacts);
}

void HostSession::Stop() {
  if (!started_) return;
  Settle();
  LogOut();
  // The process ends with this run, as the client does when it quits.
  Step(qlm::kEventQuit, 0);
  module_->Shutdown();
  started_ = false;
  // Events posted during the shutdown are dropped, so a later Drain() cannot deliver them.
  core_.events().Discard();
}

qlm::IQLMSetting* HostSession::settings() {
  return core_.Find<qlm::IQLMSetting>(qlm::kServiceSetting);
}

void HostSession::Step(int code, std::intptr_t first) {
  core_.Send(code, first);
  Settle();
}

}  // namespace host
