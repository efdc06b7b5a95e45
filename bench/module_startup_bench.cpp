// Module start-up as a host does it (dlopen the plug-in and call Dll_Startup
// over an existing "Setting.xml"), each time in a fresh process: one that
// has the reference host's libraries (Qt, the client's shared libraries)
// loaded already, and a bare one that loads them with the module. The two
// run in turn, round by round; the counters are the medians.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_host.h"
#include "interleaved.h"
#include "qlm/qlm.h"

extern char** environ;

namespace qlm_bench {
namespace {

// The nanoseconds a probe reports, or a negative number when it failed.
double RunProbe(const char* probe) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* const argv[] = {const_cast<char*>(probe), const_cast<char*>(QLM_BENCH_MODULE_PATH),
                        nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, probe, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || text.empty())
    return -1;
  return std::strtod(text.c_str(), nullptr);
}

void ModuleStartup(benchmark::State& state) {
  BenchFolders folders;
  {
    // A first run writes "Setting.xml" with every application setting.
    BenchHost host;
    void* library = ::dlopen(QLM_BENCH_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      state.SkipWithError(::dlerror());
      return;
    }
    auto startup = reinterpret_cast<qlm::DllStartupFn>(::dlsym(library, "Dll_Startup"));
    auto shutdown = reinterpret_cast<qlm::DllShutdownFn>(::dlsym(library, "Dll_Shutdown"));
    startup(&host);
    host.Find<qlm::IQLMSetting>(qlm::kServiceSetting)
        ->SetAppConfig(L"KSProxyHost", L"proxy.example.com", 0);
    shutdown();
    ::dlclose(library);
  }
  const char* const probes[] = {QLM_BENCH_PROBE_WITH_HOST, QLM_BENCH_PROBE_BARE};
  const char* const names[] = {"with_host_libraries_ns", "bare_ns"};
  std::vector<double> times[2];
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      const double ns = RunProbe(probes[i]);
      if (ns < 0) {
        state.SkipWithError((std::string(probes[i]) + " failed").c_str());
        return;
      }
      times[i].push_back(ns);
    }
  }
  for (int i = 0; i < 2; ++i) state.counters[names[i]] = Median(times[i]);
}

}  // namespace
}  // namespace qlm_bench

BENCHMARK(qlm_bench::ModuleStartup)
    ->Name("startup/module")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(25);
BENCHMARK_MAIN();
