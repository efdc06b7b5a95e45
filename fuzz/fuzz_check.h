// Invariant checks of the fuzz entries: a broken one prints what failed and
// aborts, which both libFuzzer and a test runner report as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qlm_fuzz {

[[noreturn]] inline void FuzzCheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace qlm_fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::qlm_fuzz::FuzzCheckFailed(#condition, __FILE__, __LINE__))
