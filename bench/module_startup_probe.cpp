// One start-up of the module in a fresh process: dlopen the plug-in and call
// Dll_Startup over an existing "Setting.xml", then print the nanoseconds it
// took. Built twice: bare, and linked with the reference host's libraries
// (Qt, the client's shared libraries), as a host that has them loaded.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_host.h"
#include "qlm/qlm.h"

#ifdef QLM_PROBE_WITH_HOST_LIBRARIES
#include <QtGlobal>
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
    return 2;
  }
#ifdef QLM_PROBE_WITH_HOST_LIBRARIES
  if (qVersion() == nullptr) return 1;  // Qt is loaded and in use
#endif
  qlm_bench::BenchHost host;
  const auto start = std::chrono::steady_clock::now();
  void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 1;
  }
  auto startup = reinterpret_cast<qlm::DllStartupFn>(::dlsym(library, "Dll_Startup"));
  auto shutdown = reinterpret_cast<qlm::DllShutdownFn>(::dlsym(library, "Dll_Shutdown"));
  if (startup == nullptr || shutdown == nullptr || startup(&host) != 0) {
    std::fprintf(stderr, "Dll_Startup failed\n");
    return 1;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  shutdown();
  std::printf("%lld\n", static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
  return 0;
}
