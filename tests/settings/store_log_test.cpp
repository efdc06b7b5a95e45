// What the store costs the log: an unchanged user write its one line in one
// write, a save or a login all of its lines in one write, a long value cut.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "support/counting_log_files.h"

namespace settings_test {
namespace {

using Counts = qlm_test::CountingLogFiles::Counts;

class StoreLogTest : public StoreTest {
 protected:
  StoreLogTest() { MakeStore(); }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(env.Log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  qlm_test::CountingLogFiles files;
};

TEST_F(StoreLogTest, AnUnchangedUserWriteCostsItsOneLineAndNothingElse) {
  Login();
  ASSERT_EQ(store().SetUserConfig(L"KSLastSendFile", L"same", 0), 0);
  const std::size_t before = LogLines().size();
  files.counts = {};
  for (int i = 0; i < 10; ++i) ASSERT_EQ(store().SetUserConfig(L"KSLastSendFile", L"same", 0), 0);
  EXPECT_EQ(files.counts, (Counts{.appends = 10}));
  EXPECT_EQ(LogLines().size(), before + 10);
  EXPECT_NE(LogLines().back().find("SetUserConfig KSLastSendFile : same"), std::string::npos);
}

TEST_F(StoreLogTest, ASaveAndALoginWriteTheirLinesInOneWrite) {
  Login();
  files.counts = {};
  std::size_t before = LogLines().size();
  ASSERT_EQ(store().SetUserConfig(L"KSLastSendFile", L"changed", 0), 0);
  EXPECT_EQ(files.counts.appends, 1);
  const std::vector<std::string> saved = LogLines();
  ASSERT_GE(saved.size(), before + 2);  // the write's line and the save's
  EXPECT_NE(saved[before].find("SetUserConfig KSLastSendFile : changed"), std::string::npos);

  files.counts = {};
  before = saved.size();
  Login();
  EXPECT_EQ(files.counts.appends, 1);
  EXPECT_GT(LogLines().size(), before + 1);
}

TEST_F(StoreLogTest, ALongBlockListIsLoggedCutWithItsLength) {
  Login();
  std::wstring ids;
  for (int id = 100000; id < 110000; ++id) ids += (ids.empty() ? L"" : L",") + std::to_wstring(id);
  ASSERT_EQ(store().SetUserConfig(L"KSBlockUserList", ids.c_str(), 0), 0);
  EXPECT_EQ(User(L"KSBlockUserList"), ids);
  const std::string log = env.Log();
  EXPECT_NE(log.find("SetUserConfig KSBlockUserList : 100000,100001,"), std::string::npos);
  EXPECT_NE(log.find("... (" + std::to_string(ids.size()) + " characters)"), std::string::npos);
  EXPECT_LT(log.size(), 4096u);
}

}  // namespace
}  // namespace settings_test
