/*
 * Builds and tears down the store under test inside a fake host, and turns its buffer-filling
 * reads into strings that a test can compare. The constructor gives the fake core its data and
 * network services; MakeStore then publishes a store and subscribes the handler that receives the
 * core's events, and DropStore undoes this in reverse. Calling MakeStore again acts as a restart,
 * since just the files and the registry carry over.
 */
#include "store_fixture.h"

#include "frame/event_handler.h"
#include "os/registry.h"
#include "qlm/qlm.h"

namespace settings_test {
namespace {
// Roomy enough for the longest value the tests store, which stays under 32,768 characters.
constexpr int kAnswerSize = 70000;
const wchar_t* const kDefaultMark = L"<default>";
}  // namespace

StoreTest::StoreTest() {
  core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
  core.Provide(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
  module.core = &core;
}

StoreTest::~StoreTest() { DropStore(); }

CQLMSetting& StoreTest::MakeStore(common::FileSystem& fs) {
  DropStore();
  // The command line is read through the lambda when the store asks for it, so a test can still
  // change it after this call.
  module.store =
      std::make_unique<CQLMSetting>(module, fs, os::RegistryHive(), [this] { return commandLine; });
  core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(module.store.get()));
  module.events = std::make_unique<qlm_module::ModuleEventHandler>(module);
  core.AddHandler(qlm::kEventHandlerKind, module.events.get());
  return *module.store;
}

void StoreTest::DropStore() {
  if (!module.store) return;
  // The core was given raw pointers, so handler and store are withdrawn from it before they are
  // destroyed.
  core.RemoveHandler(module.events.get());
  core.Provide(qlm::kServiceSetting, nullptr);
  module.events.reset();
  module.store.reset();
}

void StoreTest::AddFakeServices() {
  auto lockService = std::make_unique<FakeLockService>(journal);
  auto windowService = std::make_unique<FakeSettingsWindow>(journal);
  lock = lockService.get();
  window = windowService.get();
  module.lock = std::move(lockService);
  module.window = std::move(windowService);
}

std::wstring StoreTest::App(const std::wstring& key) {
  std::wstring buffer(kAnswerSize, L'\0');
  store().GetAppConfig(key.c_str(), buffer.data(), kAnswerSize, kDefaultMark);
  // Converting from the pointer stops at the terminator; returning the buffer itself would give
  // all 70,000 characters.
  return buffer.c_str();
}

std::wstring StoreTest::User(const std::wstring& key) {
  std::wstring buffer(kAnswerSize, L'\0');
  // A refused read for want of a user gets its own mark, so it can't be taken for a missing key.
  if (store().GetUserConfig(key.c_str(), buffer.data(), kAnswerSize, kDefaultMark) == -1) {
    return L"<no user>";
  }
  return buffer.c_str();
}

std::wstring StoreTest::Temp(const std::wstring& key) {
  std::wstring buffer(kAnswerSize, L'\0');
  if (store().GetTempConfig(0, key.c_str(), buffer.data(), kAnswerSize, kDefaultMark) == -1) {
    return L"<no user>";
  }
  return buffer.c_str();
}

std::optional<std::string> StoreTest::RegistryValue(const std::string& keyPath) const {
  std::optional<os::RegistryKey> key = os::RegistryHive().OpenKey(keyPath);
  std::string value;
  if (!key || !key->QueryString("Setting", value).ok()) return std::nullopt;
  return value;
}

void StoreTest::WriteProductConfig(const std::string& lines) {
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\n" + lines);
}

}  // namespace settings_test
