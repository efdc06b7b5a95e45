// Saves of each settings copy under injected faults: a full disk, I/O errors
// on write, fsync and rename, and a folder that vanished and cannot be made
// again. The call still succeeds, the value stays in memory, the previous file
// stays whole and no temporary file is left; the other copy of the user's
// settings is saved as usual; and once the fault is gone the next accepted
// write saves everything again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/event_handler.h"
#include "frame/module_context.h"
#include "os/registry.h"
#include "qlm/qlm.h"
#include "qlm/setting.h"
#include "settings/cqlm_setting.h"
#include "settings_copies.h"
#include "support/fake_core.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace reliability_test {
namespace {

using ::testing::HasSubstr;

// Selects both where a fault strikes and which file is read back. The two user copies share one
// setter, so they differ only in these two respects, not in how they are written.
enum class Copy { kAppFile, kUserFile, kRegistryCopy };

// One way for a save to fail: the file system call that breaks and the errno value it breaks with.
// The name becomes part of a test name, so it must stay unique and free of spaces or punctuation.
struct Fault {
  const char* name;
  qlm_test::FsOp call;
  int error;
};

// One key per family is enough: each read asks for that key alone, and OnDisk relies on it by
// taking the first value.
const wchar_t* const kAppKey = L"KSAutoHideRun";
const wchar_t* const kUserKey = L"KSLastSendFile";
const wchar_t* const kAppKeys[] = {kAppKey};
const wchar_t* const kUserKeys[] = {kUserKey};

// The store over a file system with faults, with a user logged in.
class StoreWithFaults {
 public:
  // The order matters. The data core is provided before the store is built, and the handler is
  // registered before the login event is sent, since a handler added later would miss it. The
  // login comes last, after the application settings are loaded.
  explicit StoreWithFaults(qlm_test::TestEnvironment& env) : env_(env) {
    core_.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data_));
    module_.core = &core_;
    module_.store = std::make_unique<CQLMSetting>(
        module_, fs, os::RegistryHive(fs, env.registryDir().string() + "/"),
        [] { return std::wstring(L"qlm-host"); });
    core_.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(module_.store.get()));
    module_.events = std::make_unique<qlm_module::ModuleEventHandler>(module_);
    core_.AddHandler(qlm::kEventHandlerKind, module_.events.get());
    module_.store->LoadAppSettings();
    core_.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  }
  // Undoes the constructor in reverse: the handler leaves the core while it still exists, and goes
  // before the store in the module context it was built on.
  ~StoreWithFaults() {
    core_.RemoveHandler(module_.events.get());
    module_.events.reset();
    module_.store.reset();
  }

  // A write to either user copy is the same SetUserConfig call, so one call is expected to reach
  // both the user file and the registry copy.
  int Write(Copy copy, const std::wstring& value) {
    return copy == Copy::kAppFile ? store().SetAppConfig(kAppKey, value.c_str(), 0)
                                  : store().SetUserConfig(kUserKey, value.c_str(), 0);
  }
  std::wstring InMemory(Copy copy) {
    wchar_t buffer[256] = {};
    if (copy == Copy::kAppFile) {
      store().GetAppConfig(kAppKey, buffer, 256, L"<none>");
    } else {
      store().GetUserConfig(kUserKey, buffer, 256, L"<none>");
    }
    return buffer;
  }

  // The registry copy is a plain file too, Setting.value in the folder of its key, so faults and
  // leftover checks can address it by file name like the others.
  std::filesystem::path File(Copy copy) const {
    switch (copy) {
      case Copy::kAppFile:
        return env_.dataDir() / "Setting.xml";
      case Copy::kUserFile:
        return env_.dataDir() / "501" / "Setting.ncfg";
      case Copy::kRegistryCopy:
        break;
    }
    return RegistryKeyFolder(env_.registryDir(), kUserRegistryPath) / "Setting.value";
  }
  SettingsCopy Read(Copy copy) const {
    switch (copy) {
      case Copy::kAppFile:
        return ReadAppFile(File(copy), kAppKeys);
      case Copy::kUserFile:
        return ReadUserFile(File(copy), kUserKeys);
      case Copy::kRegistryCopy:
        break;
    }
    return ReadRegistryCopy(env_.registryDir(), kUserRegistryPath, kUserKeys);
  }
  // An absent or unreadable copy gives "<not read>", which fails a comparison with a readable
  // message instead of dereferencing begin() of an empty map.
  std::wstring OnDisk(Copy copy) const {
    SettingsCopy read = Read(copy);
    if (read.state != CopyState::kRead) return L"<not read>";
    return read.values.begin()->second;
  }

  // Public so that a test can arm and heal faults between writes. Declared before the module
  // context, it is destroyed after it.
  qlm_test::FaultFileSystem fs;

 private:
  CQLMSetting& store() { return *module_.store; }

  qlm_test::TestEnvironment& env_;
  qlm_test::FakeAppCore core_;
  qlm_test::FakeDataCore data_;
  qlm_module::ModuleContext module_;
};

// The log line each copy writes when its save fails at `call`.
std::string FailureLine(Copy copy, qlm_test::FsOp call) {
  switch (copy) {
    case Copy::kAppFile:
      return "Save application setting error";
    case Copy::kUserFile:
      return "Save user setting error -2";
    case Copy::kRegistryCopy:
      break;
  }
  // Only the registry copy logs a different number by stage: -5 when its folder cannot be made, -6
  // for a failed create, write, sync or rename. The other two copies log one line for all of them.
  return call == qlm_test::FsOp::kMakeDirectories ? "Save user setting error -5"
                                                  : "Save user setting error -6";
}

std::string CopyName(Copy copy) {
  switch (copy) {
    case Copy::kAppFile:
      return "AppFile";
    case Copy::kUserFile:
      return "UserFile";
    case Copy::kRegistryCopy:
      break;
  }
  return "RegistryCopy";
}

// GoogleTest finds these overloads by argument-dependent lookup and prints the names instead of
// raw bytes when a parameterized test fails.
void PrintTo(Copy copy, std::ostream* out) { *out << CopyName(copy); }
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class SaveFaultTest : public ::testing::TestWithParam<std::tuple<Copy, Fault>> {
 protected:
  qlm_test::TestEnvironment env;
};

TEST_P(SaveFaultTest, AFailedSaveKeepsTheOldFileAndTheNextWriteSavesAgain) {
  const auto& [copy, fault] = GetParam();
  StoreWithFaults store(env);
  const std::filesystem::path file = store.File(copy);
  // Puts a good file in place first, so that the checks after the fault have an old state to
  // compare with.
  ASSERT_EQ(store.Write(copy, L"first"), 0);
  ASSERT_EQ(store.OnDisk(copy), L"first");

  // A folder is only made when it is missing, so this case deletes it and arms the fault by folder
  // path with an empty file name. The other faults are matched by the name of the file being
  // saved.
  const bool vanished = fault.call == qlm_test::FsOp::kMakeDirectories;
  if (vanished) {
    std::filesystem::remove_all(file.parent_path());
    store.fs.Fail(fault.call, fault.error, {}, file.parent_path().string());
  } else {
    store.fs.Fail(fault.call, fault.error, file.filename().string());
  }
  // The first write has already renamed its temporary file onto the target, so the count is
  // compared with this starting value and not with zero.
  const int renamesBefore = store.fs.RenamesOnto(file.filename().string());
  // The registry copy is only a copy: its failure is logged, the change counts as saved.
  EXPECT_EQ(store.Write(copy, L"second"), copy == Copy::kRegistryCopy ? 0 : qlm::kSettingNotSaved)
      << "a save that did not reach the disk is told";
  // A failed save does not roll the change back: memory holds "second" while the disk still has
  // "first" or nothing.
  EXPECT_EQ(store.InMemory(copy), L"second");
  // The old file went with its folder, so here there is nothing to preserve and the copy must
  // simply be absent.
  if (vanished) {
    EXPECT_EQ(store.Read(copy).state, CopyState::kAbsent);
  } else {
    EXPECT_EQ(store.OnDisk(copy), L"first") << "the previous file must stay whole";
    EXPECT_EQ(LeftoverTemporaries(file), 0);
    EXPECT_EQ(store.fs.RenamesOnto(file.filename().string()), renamesBefore)
        << "a save that failed before its rename must never reach the rename";
  }
  EXPECT_THAT(qlm_test::ReadFileText(env.logFile()), HasSubstr(FailureLine(copy, fault.call)));
  // One user copy failing does not stop the other.
  if (copy == Copy::kUserFile) {
    EXPECT_EQ(store.OnDisk(Copy::kRegistryCopy), L"second");
  }
  if (copy == Copy::kRegistryCopy) {
    EXPECT_EQ(store.OnDisk(Copy::kUserFile), L"second");
  }

  // Nothing is reloaded or restarted before the next write, so the same store must recover by
  // itself. In the vanished case this write also has to make the folder again.
  store.fs.Heal();
  EXPECT_EQ(store.Write(copy, L"third"), 0);
  EXPECT_EQ(store.OnDisk(copy), L"third");
  EXPECT_EQ(LeftoverTemporaries(file), 0);
}

// Three copies times six faults give 18 tests. ENOSPC and EIO both strike the write call, so that
// stage is tried with two different errors.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Combine(::testing::Values(Copy::kAppFile, Copy::kUserFile, Copy::kRegistryCopy),
                       ::testing::Values(Fault{"DiskFull", qlm_test::FsOp::kWrite, ENOSPC},
                                         Fault{"WriteError", qlm_test::FsOp::kWrite, EIO},
                                         Fault{"FsyncError", qlm_test::FsOp::kSync, EIO},
                                         Fault{"RenameError", qlm_test::FsOp::kRename, EIO},
                                         Fault{"CreateError", qlm_test::FsOp::kCreate, EIO},
                                         Fault{"FolderVanished", qlm_test::FsOp::kMakeDirectories,
                                               EACCES})),
    [](const auto& info) {
      // Joins both names, for example AppFileDiskFull or RegistryCopyFolderVanished.
      return CopyName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

class LeftoverTest : public ::testing::TestWithParam<Copy> {
 protected:
  qlm_test::TestEnvironment env;
};

// A save killed half-way leaves its temporary file; the first save of the
// next process clears it (a running one sweeps only at its first save,
// not at every save).
TEST_P(LeftoverTest, TheNextProcessRemovesTemporaryFilesOfAKilledSave) {
  const Copy copy = GetParam();
  std::filesystem::path file;
  {
    StoreWithFaults killed(env);
    file = killed.File(copy);
    ASSERT_EQ(killed.Write(copy, L"first"), 0);
  }
  const std::string prefix = "." + file.filename().string() + ".tmp-";
  qlm_test::WriteFileText(file.parent_path() / (prefix + "999999-0"), "half a save");
  qlm_test::WriteFileText(file.parent_path() / (prefix + "999999-1"), "");
  ASSERT_EQ(LeftoverTemporaries(file), 2);

  StoreWithFaults store(env);
  ASSERT_EQ(store.Write(copy, L"second"), 0);
  EXPECT_EQ(LeftoverTemporaries(file), 0);
  EXPECT_EQ(store.OnDisk(copy), L"second");
}

INSTANTIATE_TEST_SUITE_P(Copies, LeftoverTest,
                         ::testing::Values(Copy::kAppFile, Copy::kUserFile, Copy::kRegistryCopy),
                         [](const auto& info) { return CopyName(info.param); });

}  // namespace
}  // namespace reliability_test
