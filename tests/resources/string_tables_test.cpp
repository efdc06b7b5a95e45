// Every resource key the module shows (in its code and in the dialog
// templates) has a text in both string tables, and the tables hold the same
// keys, so no raw key ever reaches the screen in either language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QLM_TEST_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every "Key=" of every section.
std::set<std::string> TableKeys(const std::string& language) {
  std::set<std::string> keys;
  std::istringstream lines(ReadAll(kSource / "resources" / "strings" / (language + ".ini")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    if (std::size_t equals = line.find('='); equals != std::string::npos && equals > 0)
      keys.insert(line.substr(0, equals));
  }
  return keys;
}

// Words joined by underscores, as resource keys are named; setting keys
// (KS...) and the product configuration's remote-control names
// (ADVRCCfg_...) share the shape and are left out.
bool LooksLikeResourceKey(const std::string& text) {
  static const std::regex shape("[A-Z][A-Za-z0-9]*(_[A-Za-z0-9]+)+_?");
  return std::regex_match(text, shape) && text.rfind("KS", 0) != 0 &&
         text.rfind("ADVRCCfg_", 0) != 0;
}

std::set<std::string> MatchesIn(const fs::path& folder, const std::set<std::string>& extensions,
                                const std::regex& pattern) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || !extensions.count(entry.path().extension().string())) continue;
    const std::string text = ReadAll(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      if (LooksLikeResourceKey((*it)[1].str())) found.insert((*it)[1].str());
    }
  }
  return found;
}

std::set<std::string> KeysUsed() {
  std::set<std::string> keys = {"Notify", "Norvo"};
  const std::set<std::string> code =
      MatchesIn(kSource / "module", {".cpp", ".h"}, std::regex("\"([^\"\\\\]*)\""));
  const std::set<std::string> templates = MatchesIn(kSource / "resources" / "templates", {".ui"},
                                                    std::regex("<string[^>]*>([^<]*)</string>"));
  keys.insert(code.begin(), code.end());
  keys.insert(templates.begin(), templates.end());
  return keys;
}

TEST(StringTablesTest, EveryKeyTheModuleShowsHasATextInBothLanguages) {
  const std::set<std::string> used = KeysUsed();
  ASSERT_GT(used.size(), 2u) << "the scan found no keys: wrong source folder?";
  for (const char* language : {"en", "zh_CN"}) {
    SCOPED_TRACE(language);
    const std::set<std::string> table = TableKeys(language);
    for (const std::string& key : used) EXPECT_TRUE(table.count(key)) << key;
  }
}

TEST(StringTablesTest, BothLanguagesHoldTheSameKeys) {
  EXPECT_EQ(TableKeys("en"), TableKeys("zh_CN"));
}

}  // namespace
