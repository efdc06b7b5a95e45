#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "common/foreign_folder.h"

namespace {

// The child's exit code: one bit for each answer that was wrong.
int AnswersWhileTheUidChanges() {
  constexpr uid_t kNobody = 65534;
  int wrong = 0;
  {
    const common::AskRootOnce held;
    if (::seteuid(kNobody) != 0) return 125;
    if (!common::RunsAsRoot()) wrong |= 1;
    {
      const common::AskRootOnce nested;
      if (!common::RunsAsRoot()) wrong |= 2;
    }
    if (!common::RunsAsRoot()) wrong |= 4;
    bool otherThread = true;
    std::thread([&otherThread] { otherThread = common::RunsAsRoot(); }).join();
    if (otherThread) wrong |= 8;
  }
  if (common::RunsAsRoot()) wrong |= 16;
  return wrong;
}

// A save asks whether it runs as root once, for its lock and every file it
// writes; before and after it, and on other threads, the answer is asked.
TEST(AskRootOnceTest, HoldsItsAnswerOnItsThreadUntilItGoes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(AnswersWhileTheUidChanges());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "cannot change the effective uid";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong answers (bits): " << WEXITSTATUS(status);
}

}  // namespace
