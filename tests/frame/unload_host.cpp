// A host that unloads the module while a proxy check still waits for a name
// server, then lives on for longer than the lookup takes, and finally loads
// the module again. Run by unload_test.cpp in namespaces of its own: a
// loopback of its own with a name server there that never answers, and its
// own /etc/resolv.conf naming it.
//
// Exit status: 0 it lived on; kNoNamespaces when the namespaces cannot be
// had here; 1 another failure (printed). A crash is the fault under test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>

#include "frame/unload_host.h"
#include "qlm/qlm.h"
#include "support/fake_core.h"
#include "support/loaded_module.h"
#include "support/test_environment.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && written;
}

// A user, mount and network namespace where this process is root: its own
// loopback (brought up), and its own view of /etc.
bool EnterNamespaces() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) return false;
  if (!WriteText("/proc/self/setgroups", "deny") ||
      !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  const bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &request) == 0);
  close(s);
  return up;
}

// A name server on 127.0.0.1:53 that takes every query and answers none; the
// socket stays open for the life of the process.
bool StartSilentNameServer() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The system's resolver asks only that server, and waits kLookupTime for it.
bool UseSilentNameServer(const std::filesystem::path& folder) {
  const std::string conf = (folder / "resolv.conf").string();
  const std::string timeout = std::to_string(unload_host::kLookupTime.count());
  if (!WriteText(conf.c_str(),
                 "nameserver 127.0.0.1\noptions timeout:" + timeout + " attempts:1\n"))
    return false;
  return mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "unload_host: %s\n", what);
  return 1;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Host {
  Host() {
    core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
    core.Provide(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
  }
  qlm::IQLMSetting* Start() {
    if (module.Startup(&core) != 0) return nullptr;
    void* place = nullptr;
    return core.GetInterface(qlm::kServiceSetting, &place) == 0
               ? static_cast<qlm::IQLMSetting*>(place)
               : nullptr;
  }
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::FakeNetwork network;
  qlm_test::LoadedModule module;
};

}  // namespace

int main() {
  if (!EnterNamespaces() || !StartSilentNameServer()) return unload_host::kNoNamespaces;
  qlm_test::TestEnvironment env;
  if (!UseSilentNameServer(env.root())) return unload_host::kNoNamespaces;
  // The desktop's proxy, by a name that only the silent server could know.
  for (const char* name : {"HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
    env.SetVariable(name, std::nullopt);
  env.SetVariable("http_proxy", "http://proxy.unanswered.test:3128");

  const Clock::time_point start = Clock::now();
  {
    Host host;
    qlm::IQLMSetting* setting = host.Start();
    if (setting == nullptr) return Fail("the module did not start");
    setting->SetAppConfig(L"KSProxyUseProxy", L"1", 0);
    setting->SetAppConfig(L"KSProxyType", L"4", 0);
    int type = 0, port = 0, needAuth = 0;
    char proxyHost[256] = {}, user[256] = {}, password[256] = {};
    // The check runs out of time while its worker still waits for the name.
    if (setting->GetProxyInfo("http://example.org/", &type, proxyHost, &port, &needAuth, user,
                              password) != 0)
      return Fail("a proxy was reported although its name was never answered");
    host.module.Unload();
    if (env.Log().find("stays loaded") == std::string::npos)
      return Fail("the shutdown did not log the worker it left running");
    std::fprintf(stderr, "unload_host: unloaded %.1f s after the check began\n", Seconds(start));
  }

  // Past the lookup's end, when a worker left behind would return into the
  // module's code.
  std::this_thread::sleep_until(start + unload_host::kLookupTime + std::chrono::seconds(2));

  // A host may load the module again and use it.
  Host again;
  qlm::IQLMSetting* setting = again.Start();
  if (setting == nullptr) return Fail("the module did not start again");
  wchar_t value[16] = {};
  setting->GetAppConfig(L"KSProxyType", value, 16, L"");
  if (std::wcscmp(value, L"4") != 0) return Fail("the setting was not read back after a reload");
  again.module.Unload();
  std::fprintf(stderr, "unload_host: lived on for %.1f s\n", Seconds(start));
  return 0;
}
