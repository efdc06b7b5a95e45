/*
 * Runs the settings module against fakes, so that a test can open real dialogs and read back what
 * they stored. The constructor installs the scripted runtime, fixes the language, provides the
 * fake services, and only then starts the module and logs a user in; the destructor undoes this
 * and reports script failures. Settings helpers and module share one fake core, so a value written
 * by a test reaches an open page, and events from either side are recorded there.
 */
#include "window_fixture.h"

#include "frame/lifecycle.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"
#include "ui/property_page.h"

namespace window_test {

int WindowRuntime::ShowMessage(const ui::MessageRequest& request) {
  // Events posted earlier are handled before the scripted answer is given, as if they arrived
  // while the box was open.
  if (runLoopInMessages) qlm_test::ProcessPostedEvents();
  return ScriptedRuntime::ShowMessage(request);
}

WindowTest::WindowTest() {
  auto scripted = std::make_unique<WindowRuntime>();
  // Ownership moves to the ui library on the next line; this raw pointer stays usable until the
  // destructor installs nullptr.
  runtime = scripted.get();
  ui::InstallRuntime(std::move(scripted));
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) env.SetVariable(name, std::nullopt);
  env.SetVariable("LANG", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);

  // Both services must be in place before Startup, which receives the core that offers them.
  core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data));
  core.Provide(qlm::kServiceNetwork, static_cast<qlm::INetNetwork*>(&network));
  qlm_module::Startup(module, &core);
  LogIn();
}

WindowTest::~WindowTest() {
  qlm_module::Shutdown(module);
  // Events still queued at shutdown are run while the runtime is installed; its failures are read
  // before it is given up.
  qlm_test::ProcessPostedEvents();
  for (const std::string& failure : runtime->failures()) ADD_FAILURE() << failure;
  EXPECT_EQ(runtime->pendingScripts(), 0u) << "scripts left unused";
  ui::InstallRuntime(nullptr);
}

void WindowTest::WriteProductConfig(const std::string& lines) {
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\n" + lines);
}

void WindowTest::LogIn() {
  data.state = 0;
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
}

void WindowTest::LogOut(bool announce) {
  // The state changes even without an announcement, which lets a test have the user gone before
  // the module hears of it.
  data.state = 6;
  if (announce) core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedOut);
}

void WindowTest::SelectLanguage(const std::wstring& language) {
  SetApp(AppKey::KSAppLanguage, language);
  nvcommon::SelectLanguage(&core);
}

std::wstring WindowTest::App(int id) {
  std::wstring value;
  // A failed read gives a marker that matches no expected value, so it cannot pass for an empty
  // setting.
  return QLMFunction::GetAppSetting(&core, id, value) ? value : L"<unreadable>";
}

std::wstring WindowTest::User(int id) {
  std::wstring value;
  return QLMFunction::GetUserSetting(&core, id, value) ? value : L"<unreadable>";
}

void WindowTest::SetApp(int id, const std::wstring& value) {
  // A failure here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(QLMFunction::SetAppSetting(&core, id, value));
}

void WindowTest::SetUser(int id, const std::wstring& value) {
  ASSERT_TRUE(QLMFunction::SetUserSetting(&core, id, value));
}

void WindowTest::Manage(const wchar_t* key) {
  // The key is added before the switch goes on, so it is already in the store when that setting
  // changes.
  module.store->AddSyncSetting(1, key, L"");
  SetUser(UserKey::KSExtSyncSettings, L"1");
}

qlm::IQLMSystemSet& WindowTest::service() {
  // Looked up through the core, as a host would find it; window() takes the module's own object
  // instead.
  auto* published = core.Service<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);
  EXPECT_NE(published, nullptr);
  return *published;
}

CQLMSystemSet& WindowTest::window() {
  auto* service = dynamic_cast<CQLMSystemSet*>(module.window.get());
  EXPECT_NE(service, nullptr);
  return *service;
}

qlm::IQLMSystemLock& WindowTest::lock() { return module.lock->Published(); }

int WindowTest::OpenSheet(qlm_test::ScriptedRuntime::SheetScript script, int page) {
  runtime->ExpectSheet(std::move(script));
  return service().ShowSettingsWnd(0, page);
}

std::vector<std::wstring> WindowTest::ChangedKeys() const {
  std::vector<std::wstring> keys;
  for (const qlm_test::RecordedEvent& event : core.events) {
    // Other recorded events are skipped, so a test can compare the whole list of setting changes
    // in order.
    if (event.code == qlm::kEventAppSettingChanged || event.code == qlm::kEventUserSettingChanged ||
        event.code == qlm::kEventStartupModeChanged)
      keys.push_back(std::to_wstring(event.code) + L" " + event.firstText);
  }
  return keys;
}

std::wstring Text(const char* key) { return QLMFunction::GetDefineString(key); }

ui::Dialog& PageOf(ui::PropertySheet& sheet, int index) {
  ui::PropertyPage* page = sheet.GetPage(index);
  EXPECT_NE(page, nullptr);
  return *page;
}

}  // namespace window_test
