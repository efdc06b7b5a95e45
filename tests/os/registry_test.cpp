/*
 * Checks a registry kept as files: keys are folders below one root, and string values are files in
 * them with the suffix .value. Tests create or open a key through the hive, read and write values
 * through the key, and then look at the folders directly to confirm names, modes and places. Names
 * are escaped so that any accepted one maps to a single path component. The rest are refused,
 * which keeps every access below the root.
 */
#include "os/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/file_mode.h"
#include "common/special_files.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using common::StatusCode;
using qlm_test::ModeOf;

// Every path below the hive's root, to prove nothing was written elsewhere.
std::vector<fs::path> Everything(const fs::path& root) {
  std::vector<fs::path> all;
  for (const auto& entry : fs::recursive_directory_iterator(root)) all.push_back(entry.path());
  return all;
}

// env_ must stay above hive_: members are built in order, and the hive takes its root from a
// variable that the environment sets.
class RegistryTest : public ::testing::Test {
 protected:
  qlm_test::TestEnvironment env_;
  os::RegistryHive hive_;  // from QLM_REGISTRY_DIR, which the environment set
};

TEST_F(RegistryTest, CreatedKeyHoldsStringValues) {
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software\\Norvo\\Enterprise\\usr\\501");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetString("Setting", "0a1b2c").ok());

  std::optional<os::RegistryKey> opened = hive_.OpenKey("Software\\Norvo\\Enterprise\\usr\\501");
  ASSERT_TRUE(opened);
  std::string data = "stale";
  ASSERT_TRUE(opened->QueryString("Setting", data).ok());
  EXPECT_EQ(data, "0a1b2c");

  // The value is changed through one key object and read through the other, so neither may keep an
  // old copy. An empty string is a stored value, not a missing one.
  ASSERT_TRUE(key->SetString("Setting", "").ok());
  ASSERT_TRUE(opened->QueryString("Setting", data).ok());
  EXPECT_EQ(data, "");

  fs::path folder = env_.registryDir() / "Software" / "Norvo" / "Enterprise" / "usr" / "501";
  EXPECT_EQ(key->folder(), folder.string());
  EXPECT_EQ(ModeOf(folder), 0700);
  // Folders made on the way to the key must be as private as the last one, not just the folder
  // that was asked for.
  EXPECT_EQ(ModeOf(env_.registryDir() / "Software"), 0700);
  EXPECT_EQ(ModeOf(folder / "Setting.value"), 0600);
}

TEST_F(RegistryTest, AValueThatIsNoRegularFileIsRefusedWithoutBlocking) {
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software\\Norvo\\usr\\501");
  ASSERT_TRUE(key);
  for (qlm_test::SpecialFile kind : qlm_test::AllSpecialFiles()) {
    SCOPED_TRACE(qlm_test::NameOf(kind));
    ASSERT_TRUE(qlm_test::MakeSpecialFile(kind, fs::path(key->folder()) / "Setting.value"));
    qlm_test::HangGuard guard;
    std::string data = "stale";
    const StatusCode code = key->QueryString("Setting", data).code();
    // A sparse file over the limit is still a regular file, so it fails by its size and counts as
    // corrupt; the other kinds are no files at all. In both cases the old contents of data must be
    // cleared.
    EXPECT_EQ(code, kind == qlm_test::SpecialFile::kSparseOverTheLimit ? StatusCode::kCorruption
                                                                       : StatusCode::kNotAFile);
    EXPECT_TRUE(data.empty());
  }
}

TEST_F(RegistryTest, MissingKeysAndValuesAreReportedAsMissing) {
  EXPECT_FALSE(hive_.OpenKey("Software\\Absent"));
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software\\Norvo");
  ASSERT_TRUE(key);
  std::string data = "stale";
  EXPECT_EQ(key->QueryString("Setting", data).code(), StatusCode::kNotFound);
  // The output is emptied on failure too, so a caller that ignores the status does not go on with
  // an old value.
  EXPECT_EQ(data, "");
}

TEST_F(RegistryTest, SeparatorRunsAndOuterSeparatorsAreIgnored) {
  ASSERT_TRUE(hive_.CreateKey("Software\\RY\\Mini\\\\usr\\501"));
  for (const char* path :
       {"Software\\RY\\Mini\\usr\\501", "\\Software\\RY\\Mini\\usr\\501\\",
        "Software\\\\RY\\\\\\Mini\\usr\\501", "\\\\Software\\RY\\Mini\\usr\\501"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(hive_.OpenKey(path));
  }
}

TEST_F(RegistryTest, NamesCompareExactly) {
  ASSERT_TRUE(hive_.CreateKey("Software\\Norvo"));
  // Unlike INI sections and keys, registry names depend on letter case.
  EXPECT_FALSE(hive_.OpenKey("software\\norvo"));
}

TEST_F(RegistryTest, DangerousNamesAreRefusedAndNothingLeavesTheRoot) {
  // The explicit length keeps the NUL and the b after it; built from a plain literal, the string
  // would end at a.
  const std::string refused[] = {"..", ".", "a/b", "/etc", std::string("a\0b", 3), "../../x"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(os::EscapeRegistryName(name));
    // The refused name stands in the middle here, so every component has to be checked and not
    // just the last.
    EXPECT_FALSE(hive_.CreateKey("Software\\" + name + "\\x"));
    EXPECT_FALSE(hive_.OpenKey("Software\\" + name));
  }
  EXPECT_FALSE(os::EscapeRegistryName(""));

  std::optional<os::RegistryKey> key = hive_.CreateKey("Software");
  ASSERT_TRUE(key);
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(key->SetString(name, "x").code(), StatusCode::kInvalidArgument);
    std::string data;
    EXPECT_EQ(key->QueryString(name, data).code(), StatusCode::kInvalidArgument);
  }
  EXPECT_EQ(key->SetString("", "x").code(), StatusCode::kInvalidArgument);
  EXPECT_FALSE(fs::exists(env_.root() / "x"));
  // The full listing holds only the key created above, so no refused call left a folder or a value
  // file behind.
  EXPECT_EQ(Everything(env_.registryDir()), std::vector<fs::path>{env_.registryDir() / "Software"});
}

TEST_F(RegistryTest, OtherNamesAreEscapedReversibly) {
  struct Case {
    const char* name;
    const char* escaped;
  };
  // A percent sign is itself escaped, which keeps the mapping reversible. A leading dot is
  // escaped, but the later dots of "..." are not, and neither is the one in 1.2. The dot in
  // name.value has to be, because that ending marks value files. Characters outside ASCII are
  // escaped byte by byte, so one Chinese character becomes three groups.
  const Case cases[] = {
      {"Enterprise_corp-1.2", "Enterprise_corp-1.2"},
      {"with space", "with%20space"},
      {"C:drive", "C%3Adrive"},
      {"100%", "100%25"},
      {"...", "%2E.."},
      {".hidden", "%2Ehidden"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
      {"name.value", "name%2Evalue"},
  };
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software");
  ASSERT_TRUE(key);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(os::EscapeRegistryName(c.name), std::string(c.escaped));
    // Each name is used both for a subkey and for a value, as the two share the folder and the
    // escaping.
    std::optional<os::RegistryKey> sub = hive_.CreateKey(std::string("Software\\") + c.name);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(fs::is_directory(env_.registryDir() / "Software" / c.escaped));
    ASSERT_TRUE(key->SetString(c.name, c.name).ok());
    std::string data;
    ASSERT_TRUE(key->QueryString(c.name, data).ok());
    EXPECT_EQ(data, c.name);
  }
}

TEST_F(RegistryTest, ValueAndSubkeyOfTheSameNameLiveSideBySide) {
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetString("Setting", "value").ok());
  ASSERT_TRUE(hive_.CreateKey("Software\\Setting"));
  // The value Setting already occupies the file Setting.value. This subkey becomes the folder
  // Setting%2Evalue, so the two do not collide.
  ASSERT_TRUE(hive_.CreateKey("Software\\Setting.value"));
  std::string data;
  ASSERT_TRUE(key->QueryString("Setting", data).ok());
  EXPECT_EQ(data, "value");
  EXPECT_TRUE(hive_.OpenKey("Software\\Setting"));
}

TEST_F(RegistryTest, FailedWriteKeepsThePreviousValue) {
  std::optional<os::RegistryKey> key = hive_.CreateKey("Software");
  ASSERT_TRUE(key->SetString("Setting", "old").ok());

  qlm_test::FaultFileSystem faulty;
  os::RegistryHive faultyHive(faulty, env_.registryDir().string());
  // The key is opened before any fault is set, so the write alone fails.
  std::optional<os::RegistryKey> sameKey = faultyHive.OpenKey("Software");
  ASSERT_TRUE(sameKey);
  faulty.Fail(qlm_test::FsOp::kWrite, ENOSPC);
  EXPECT_EQ(sameKey->SetString("Setting", "new").code(), StatusCode::kNoSpace);
  std::string data;
  // Read back through the hive without faults, which shows what is really on disk.
  ASSERT_TRUE(key->QueryString("Setting", data).ok());
  EXPECT_EQ(data, "old");

  faulty.Fail(qlm_test::FsOp::kMakeDirectories, EIO);
  // Creating a key means making its folder, so when that fails no key may be returned.
  EXPECT_FALSE(faultyHive.CreateKey("Software\\New"));
}

}  // namespace
