// Module start-up as a host does it: dlopen the plug-in and call Dll_Startup
// with an existing "Setting.xml". Shutdown and dlclose are not timed.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>

#include "bench_folders.h"
#include "bench_host.h"
#include "qlm/qlm.h"

namespace qlm_bench {
namespace {

struct Loaded {
  void* library = nullptr;
  qlm::DllStartupFn startup = nullptr;
  qlm::DllShutdownFn shutdown = nullptr;
};

Loaded Load() {
  Loaded loaded;
  loaded.library = ::dlopen(QLM_BENCH_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (loaded.library == nullptr) std::abort();
  loaded.startup = reinterpret_cast<qlm::DllStartupFn>(::dlsym(loaded.library, "Dll_Startup"));
  loaded.shutdown = reinterpret_cast<qlm::DllShutdownFn>(::dlsym(loaded.library, "Dll_Shutdown"));
  return loaded;
}

void ModuleStartup(benchmark::State& state) {
  BenchFolders folders;
  {
    // A first run writes "Setting.xml" with every application setting.
    BenchHost host;
    Loaded loaded = Load();
    loaded.startup(&host);
    auto* store = host.Find<qlm::IQLMSetting>(qlm::kServiceSetting);
    store->SetAppConfig(L"KSProxyHost", L"proxy.example.com", 0);
    loaded.shutdown();
    ::dlclose(loaded.library);
  }
  for (auto _ : state) {
    BenchHost host;
    Loaded loaded = Load();
    loaded.startup(&host);
    state.PauseTiming();
    loaded.shutdown();
    ::dlclose(loaded.library);
    state.ResumeTiming();
  }
}

}  // namespace
}  // namespace qlm_bench

BENCHMARK(qlm_bench::ModuleStartup)->Name("startup/module")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
