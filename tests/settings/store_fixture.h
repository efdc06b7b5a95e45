// A store in a private set of folders, with a fake host core that delivers
// events synchronously back to the store's handler (as the reference host
// does, only at once), a fake data core and a fake network.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "fake_services.h"
#include "frame/module_context.h"
#include "settings/cqlm_setting.h"
#include "support/fake_core.h"
#include "support/test_environment.h"

namespace settings_test {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest();
  ~StoreTest() override;

  // Makes the store (again) over `fs`, publishes it to the fake core and
  // subscribes the module's event handler, as start-up does.
  CQLMSetting& MakeStore(common::FileSystem& fs = common::RealFileSystem());
  CQLMSetting& store() { return *module.store; }
  // Destroys the event handler and the store, as shutdown does.
  void DropStore();
  // Adds the fake lock service and settings window to the module.
  void AddFakeServices();

  void Login() { core.Send(101, 4); }
  void Logout() { core.Send(101, 6); }

  // The stored answer of a read, or "<default>" when the caller's default came back.
  std::wstring App(const std::wstring& key);
  std::wstring User(const std::wstring& key);
  std::wstring Temp(const std::wstring& key);

  std::filesystem::path AppFile() const { return env.dataDir() / "Setting.xml"; }
  std::filesystem::path UserDir() const { return env.dataDir() / "501"; }
  std::filesystem::path UserFile() const { return UserDir() / "Setting.ncfg"; }
  // The registry value "Setting" under `keyPath` ("Software\...") as the
  // hive holds it; nullopt when there is none.
  std::optional<std::string> RegistryValue(const std::string& keyPath) const;
  std::optional<std::string> DefaultRegistryValue() const {
    return RegistryValue("Software\\Norvo\\Enterprise\\usr\\501");
  }
  // Writes <app dir>/Data/NVSetting.ini with `lines` in section [NVSetting].
  void WriteProductConfig(const std::string& lines);

  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::FakeNetwork network;
  Journal journal;
  FakeLockService* lock = nullptr;
  FakeSettingsWindow* window = nullptr;
  std::wstring commandLine = L"qlm-host";
  qlm_module::ModuleContext module;
};

}  // namespace settings_test
