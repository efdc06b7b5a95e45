// The benchmarks' scratch folders are their own: a link that another user
// planted at a name the benchmark could have chosen is never written through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

TEST(BenchScratchFolderTest, TheProxyBenchmarkNeverWritesThroughAPlantedLink) {
  qlm_test::TestEnvironment env;
  const fs::path victim = env.root() / "victim";
  fs::create_directories(victim);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Planted by the child at names of its own process id, which the
    // benchmark keeps across the exec; TMPDIR keeps it all inside the test's folder.
    const std::string pid = std::to_string(getpid());
    std::error_code ignored;
    for (const std::string& name : {"proxy_check_bench_" + pid, "qlm-proxy-bench-" + pid})
      fs::create_directory_symlink(victim, env.root() / name, ignored);
    setenv("TMPDIR", env.root().c_str(), 1);
    execl(QLM_PROXY_BENCH_PATH, QLM_PROXY_BENCH_PATH, "--benchmark_filter=proxy_check/success",
          "--benchmark_min_time=0.01", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(fs::is_empty(victim));
}

}  // namespace
