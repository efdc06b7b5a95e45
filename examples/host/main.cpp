// The smallest host of the settings module: it gives the module a core with
// the services it looks up, loads the installed plug-in, logs a user in and
// prints one of that user's settings.
//   example-host UID KEY
#include <dlfcn.h>
#include <qlm/find_service.h>
#include <qlm/qlm.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

// Copies `text` into a module's buffer; -1 when it does not fit.
int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= static_cast<int>(text.size())) return -1;
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

// The event manager "core_eventmagr": the module subscribes its handler here,
// and the host tells it about logins through it.
class EventManager : public qlm::IEventManager {
 public:
  int AddHandler(int, qlm::IEventHandler* handler) override {
    handlers_.push_back(handler);
    return 0;
  }
  int RemoveHandler(qlm::IEventHandler* handler) override {
    std::erase(handlers_, handler);
    return 0;
  }
  void Send(int code, std::intptr_t first) {
    for (qlm::IEventHandler* handler : std::vector(handlers_)) handler->OnEvent(code, first, 0);
  }

 private:
  std::vector<qlm::IEventHandler*> handlers_;
};

// The host core: a table of services by name. Events the module announces
// are printed as the reference host's --events prints them.
class Core : public qlm::IAppCore {
 public:
  int RegisterInterface(const wchar_t* name, void* iface) override {
    services_[name] = iface;
    return 0;
  }
  int UnregisterInterface(const wchar_t* name) override {
    services_.erase(name);
    return 0;
  }
  int GetInterface(const wchar_t* name, void** place) override {
    auto found = name != nullptr ? services_.find(name) : services_.end();
    *place = found != services_.end() ? found->second : nullptr;
    return *place != nullptr ? 0 : 1;
  }
  int NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int) override {
    if (code == qlm::kEventUserSettingChanged) {
      // The texts live only during this call.
      std::printf("event %d %ls=%ls\n", code, reinterpret_cast<const wchar_t*>(first),
                  reinterpret_cast<const wchar_t*>(second));
    }
    return 0;
  }

 private:
  std::map<std::wstring, void*> services_;
};

class Log : public qlm::ILogService {
 public:
  int SetLogLevel(int) override { return 0; }
};

// No network in this host: requests are refused, the transport is kept.
class Network : public qlm::INetNetwork {
 public:
  qlm::INetRequest* CreateRequest(int) override { return nullptr; }
  int HostReserved1() override { return 0; }
  int HostReserved2() override { return 0; }
  int HostReserved3() override { return 0; }
  int SetTransport(int) override { return 0; }
};

// Who is logged in; no contacts and no vCard store.
class DataCore : public qlm::IDataCore {
 public:
  explicit DataCore(std::wstring uid) : uid_(std::move(uid)) {}
  qlm::IVCardStore* GetMyVCardStore() override { return nullptr; }
  TamselUNIT::CTSTree* GetContactTree() override { return nullptr; }
  TamselUNIT::CTSTree* FindContact(const wchar_t*) override { return nullptr; }
  int GetMyUID(wchar_t* buffer, int size) override { return CopyOut(uid_, buffer, size); }
  int GetMyNick(wchar_t* buffer, int size) override { return CopyOut(L"Example", buffer, size); }
  int GetMyState(int* state) override {
    *state = 0;
    return 0;
  }

 private:
  std::wstring uid_;
};

std::wstring Wide(const char* text) {
  std::wstring wide(std::mbstowcs(nullptr, text, 0), L'\0');
  std::mbstowcs(wide.data(), text, wide.size());
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc != 3) {
    std::fprintf(stderr, "usage: example-host UID KEY\n");
    return 2;
  }
  void* library = dlopen(QLM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "example-host: %s\n", dlerror());
    return 1;
  }
  auto startup = reinterpret_cast<qlm::DllStartupFn>(dlsym(library, "Dll_Startup"));
  auto shutdown = reinterpret_cast<qlm::DllShutdownFn>(dlsym(library, "Dll_Shutdown"));
  if (startup == nullptr || shutdown == nullptr) {
    std::fprintf(stderr, "example-host: %s has not the module's exports\n", QLM_MODULE_PATH);
    return 1;
  }

  Core core;
  EventManager events;
  Log log;
  Network network;
  DataCore data(Wide(argv[1]) + L"@norvo.example/desktop");
  core.RegisterInterface(qlm::kServiceEventManager, static_cast<qlm::IEventManager*>(&events));
  core.RegisterInterface(qlm::kServiceLog, static_cast<qlm::ILogService*>(&log));
  core.RegisterInterface(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
  core.RegisterInterface(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
  startup(&core);

  // A login as the client's connection layer reports it.
  events.Send(qlm::kEventLoginState, qlm::kLoginStatePending);
  events.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);

  int status = 1;
  auto* settings = qlm::FindHostService<qlm::IQLMSetting>(&core, qlm::kServiceSetting);
  wchar_t value[1024];
  if (settings != nullptr && settings->IsUserConfigLoaded() &&
      settings->GetUserConfig(Wide(argv[2]).c_str(), value, 1024, L"") == 0) {
    std::printf("%ls\n", value);
    status = 0;
  } else {
    std::fprintf(stderr, "example-host: no user setting %s\n", argv[2]);
  }

  events.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedOut);
  events.Send(qlm::kEventQuit, 0);
  shutdown();
  dlclose(library);
  return status;
}
