// A host that unloads the module while a proxy check's worker is still in a
// name lookup lives on (the host is unload_host, in namespaces of its own).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <string>

#include "frame/unload_host.h"

extern char** environ;

namespace {

TEST(UnloadTest, AHostLivesOnAfterUnloadingTheModuleDuringAHungNameLookup) {
  char path[] = QLM_UNLOAD_HOST_PATH;
  char* argv[] = {path, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, path, nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == unload_host::kNoNamespaces)
    GTEST_SKIP() << "no user, mount and network namespaces here";
  const bool killed = WIFSIGNALED(status);
  ASSERT_FALSE(killed) << "the host died of " << strsignal(WTERMSIG(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
