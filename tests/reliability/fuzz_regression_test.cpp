// Replays every saved fuzz input through the entry function it was found
// with: the inputs that once crashed a target (fuzz/regressions/<target>/)
// and the seeds (fuzz/corpus/<target>/). A regression aborts this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"

namespace {

// Collects the regular files lying directly in the regressions and corpus folders of one target;
// subfolders are not entered. The order within a folder is whatever the directory iterator yields,
// so no test may depend on it.
std::vector<std::filesystem::path> InputsOf(std::string_view target) {
  std::vector<std::filesystem::path> inputs;
  for (const char* kind : {"regressions", "corpus"}) {
    const std::filesystem::path folder =
        std::filesystem::path(QLM_FUZZ_SOURCE_DIR) / kind / std::string(target);
    // directory_iterator throws on a missing folder, so a target without one of the two folders is
    // still replayed from the other.
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  return inputs;
}

class FuzzRegressionTest : public ::testing::TestWithParam<qlm_fuzz::FuzzEntry> {};

TEST_P(FuzzRegressionTest, SavedInputsRunClean) {
  const std::vector<std::filesystem::path> inputs = InputsOf(GetParam().name);
  // With no inputs the loop below would run zero times and the test would pass without calling the
  // target.
  EXPECT_FALSE(inputs.empty()) << "no seeds for " << GetParam().name;
  for (const std::filesystem::path& input : inputs) {
    SCOPED_TRACE(input.string());
    // Binary mode and istreambuf_iterator keep every byte, whitespace included, so the target gets
    // exactly the saved input.
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest,
                         ::testing::ValuesIn(qlm_fuzz::AllFuzzEntries().begin(),
                                             qlm_fuzz::AllFuzzEntries().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
