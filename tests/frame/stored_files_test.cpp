// Files written by an earlier version (tests/data/stored-v1, made by its
// make-samples script) must read back exactly: a change of how a file is
// enciphered or laid out would otherwise send every user back to defaults.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>

#include "qlm/qlm.h"
#include "support/fake_core.h"
#include "support/loaded_module.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

// The samples are only copied from here. The tests work on the copies in env, so deleting or
// rewriting a file there leaves the samples as they are.
const fs::path kSamples = fs::path(QLM_TEST_SOURCE_DIR) / "tests" / "data" / "stored-v1";

struct StoredValue {
  // Chooses the getter in Value(): true reads through GetUserConfig, false through GetAppConfig.
  bool user;
  const wchar_t* key;
  const wchar_t* value;
};

// What make-samples sets.
const StoredValue kStored[] = {
    {false, L"KSProxyHost", L"proxy.example:3128"},
    {false, L"KSAutoHideRun", L"1"},
    {false, L"KSProxyUsername", L"a&b <c> \"d\" 用户"},
    {false, L"KSAppMiniContactor", L"1"},
    {true, L"KSNickBuffer", L"Alice Ünal 爱丽丝"},
    {true, L"KSLastSendFile", L"/home/alice/Two Words & more.txt"},
    {true, L"KSAutoReplyContent", L"Back at 3.\r\nAlice"},
    {true, L"KSAllowVisit", L"0"},
};

class StoredFilesTest : public ::testing::Test {
 protected:
  // Registers the fakes and copies the samples before a test body runs, so both are in place when
  // StartAndLogIn() loads the module. A test may still change the copied files before that call.
  StoredFilesTest() {
    core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
    core.Provide(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
    core.Provide(qlm::kServiceLog, static_cast<qlm::ILogService*>(&log));
    fs::copy(kSamples / "data", env.dataDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(kSamples / "registry", env.registryDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  void StartAndLogIn() {
    ASSERT_TRUE(module.Load()) << module.error();
    ASSERT_EQ(module.Startup(&core), 0);
    void* place = nullptr;
    ASSERT_EQ(core.GetInterface(qlm::kServiceSetting, &place), 0);
    setting = static_cast<qlm::IQLMSetting*>(place);
    core.Send(101, 4);
  }

  // Going through c_str() cuts the 4096-character buffer at its first zero, so the unused tail
  // takes no part in the comparison. A failed call gives "<refused>" and the fallback is
  // "<default>". Neither equals a value in kStored, so a mismatch shows which of the two happened.
  std::wstring Value(const StoredValue& stored) {
    std::wstring buffer(4096, L'\0');
    const int result = stored.user
                           ? setting->GetUserConfig(stored.key, buffer.data(), 4096, L"<default>")
                           : setting->GetAppConfig(stored.key, buffer.data(), 4096, L"<default>");
    return result == 0 ? buffer.c_str() : L"<refused>";
  }

  void ExpectEveryStoredValue() {
    for (const StoredValue& stored : kStored) {
      // Narrows the key one character at a time, which is enough because the keys in the table are
      // plain ASCII.
      SCOPED_TRACE(std::string(stored.key, stored.key + std::wcslen(stored.key)));
      EXPECT_EQ(Value(stored), stored.value);
    }
  }

  // Nothing was found unreadable, so nothing was moved aside.
  void ExpectNothingMovedAside() {
    for (const auto& entry : fs::recursive_directory_iterator(env.root())) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(env.Log().find("cannot be read"), std::string::npos) << env.Log();
  }

  // Members are destroyed in reverse order, so module goes before the fakes whose addresses the
  // constructor gave to core, and env goes last. Keep module below them.
  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::FakeNetwork network;
  qlm_test::FakeLogService log;
  qlm_test::LoadedModule module;
  qlm::IQLMSetting* setting = nullptr;
};

TEST_F(StoredFilesTest, SettingsFileAndUserFileOfTheFirstVersionReadBackExactly) {
  StartAndLogIn();
  ExpectEveryStoredValue();
  ExpectNothingMovedAside();
}

// fs::remove returns false when there was no such file, so the assertion also proves that the user
// file existed and is now gone. The removal has to come before StartAndLogIn(), or login would
// still find the file.
TEST_F(StoredFilesTest, RegistryCopyOfTheFirstVersionReadsBackExactly) {
  // Without the user file, login takes the user's settings from the copy.
  ASSERT_TRUE(fs::remove(env.dataDir() / "501" / "Setting.ncfg"));
  StartAndLogIn();
  ExpectEveryStoredValue();
  ExpectNothingMovedAside();
}

}  // namespace
