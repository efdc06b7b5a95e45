// A store in this process and other holders of the same folder: a save
// waits while another process holds the lock of its file, and a key this
// process saved is not written again over what another process saved since.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "child_process.h"
#include "common/file_lock.h"
#include "common/str_conv.h"
#include "settings_copies.h"
#include "store_fixture.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

// Long enough for a save that does not wait to be done many times over.
constexpr std::chrono::milliseconds kHeldFor{500};

struct Family {
  const char* name;
  bool user;
};
constexpr Family kFamilies[] = {{"app", false}, {"user", true}};

class SharedFolderTest : public settings_test::StoreTest {
 protected:
  SharedFolderTest() {
    MakeStore();
    Login();
  }

  fs::path FileOf(const Family& family) const { return family.user ? UserFile() : AppFile(); }
  int Set(const Family& family, const wchar_t* key, const wchar_t* value) {
    return family.user ? store().SetUserConfig(key, value, 0) : store().SetAppConfig(key, value, 0);
  }
  // `key` as the family's file holds it now ("<none>" without an entry).
  std::wstring OnDisk(const Family& family, const wchar_t* key) const {
    const wchar_t* const keys[] = {key};
    const SettingsCopy copy =
        family.user ? ReadUserFile(UserFile(), keys) : ReadAppFile(AppFile(), keys);
    const auto found = copy.values.find(key);
    return found == copy.values.end() ? L"<none>" : found->second;
  }
  // Another process writes `value` to `key` of the family and exits.
  void SetElsewhere(const Family& family, const char* key, const char* value) {
    const ChildOutcome other =
        RunChild({QLM_CONCURRENT_WRITER_PATH, "set", family.name, key, value}, std::nullopt);
    ASSERT_EQ(other.exitCode, 0);
  }
};

// Another process holds the lock: the save waits for it, and then saves.
TEST_F(SharedFolderTest, ASaveWaitsWhileAnotherHolderHasTheLock) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    const wchar_t* key = family.user ? L"KSFileSavePath" : L"KSProxyHost";
    common::FileLock held;
    ASSERT_TRUE(held.Acquire(common::LockPathFor(FileOf(family).string()), kHeldFor).ok());
    auto save = std::async(std::launch::async, [&] { return Set(family, key, L"after"); });
    EXPECT_EQ(save.wait_for(kHeldFor), std::future_status::timeout)
        << "the save did not wait for the lock";
    EXPECT_NE(OnDisk(family, key), L"after");
    held.Release();
    EXPECT_EQ(save.get(), 0);
    EXPECT_EQ(OnDisk(family, key), L"after");
  }
}

// A sets K, B sets K, A sets L: K keeps B's value, as A's K was saved already.
TEST_F(SharedFolderTest, AKeySavedOnceIsNotWrittenAgainOverAnotherProcesssValue) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    const wchar_t* key = family.user ? L"KSFileSavePath" : L"KSProxyHost";
    const wchar_t* later = family.user ? L"KSLastSendFile" : L"KSProxyUsername";
    ASSERT_EQ(Set(family, key, L"from A"), 0);
    SetElsewhere(family, CStrConv::unicode_2_utf8(key).c_str(), "from B");
    ASSERT_EQ(OnDisk(family, key), L"from B");
    ASSERT_EQ(Set(family, later, L"from A"), 0);
    EXPECT_EQ(OnDisk(family, key), L"from B");
    EXPECT_EQ(OnDisk(family, later), L"from A");
  }
}

}  // namespace
}  // namespace reliability_test
