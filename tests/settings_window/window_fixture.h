// The module started on a fake host core in a private set of folders, with a
// user logged in, and a scripted runtime driving the real widgets built from
// the real templates (offscreen).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/module_context.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/qlm.h"
#include "settings_window/cqlm_system_set.h"
#include "support/fake_core.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "ui/property_sheet.h"

namespace window_test {

// Message boxes of the desktop run the event loop while they are open; this
// runtime does so when asked, and otherwise answers at once.
class WindowRuntime : public qlm_test::ScriptedRuntime {
 public:
  int ShowMessage(const ui::MessageRequest& request) override;
  bool runLoopInMessages = false;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // Edition mode and other product configuration lines of [NVSetting].
  void WriteProductConfig(const std::string& lines);
  void LogIn();
  // The host no longer reports a user (state 6); `announce` sends the logout event too.
  void LogOut(bool announce = true);
  void SelectLanguage(const std::wstring& language);

  std::wstring App(int id);
  std::wstring User(int id);
  void SetApp(int id, const std::wstring& value);
  void SetUser(int id, const std::wstring& value);
  // Pushes `key` as centrally managed and switches managed settings on.
  void Manage(const wchar_t* key);

  qlm::IQLMSystemSet& service();
  CQLMSystemSet& window();
  qlm::IQLMSystemLock& lock();
  // Runs the sheet with `script`; ShowSettingsWnd's result.
  int OpenSheet(qlm_test::ScriptedRuntime::SheetScript script, int page = -1);
  // Message box texts shown so far, as resource keys' texts.
  std::vector<std::wstring> Messages() const { return runtime->messageTexts(); }
  std::vector<qlm_test::RecordedEvent> Events(int code) const { return core.EventsWithCode(code); }
  // "701 KSAutoStart" for every setting event (701, 702, 710), in order.
  std::vector<std::wstring> ChangedKeys() const;
  void ForgetEvents() { core.events.clear(); }

  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  qlm_test::FakeNetwork network;
  // The test's own module context, started on the fake core.
  qlm_module::ModuleContext module;
  WindowRuntime* runtime = nullptr;
};

// The text of a resource key in the current language.
std::wstring Text(const char* key);
// Page `index` of a sheet, as a dialog a script can drive.
ui::Dialog& PageOf(ui::PropertySheet& sheet, int index = 0);

}  // namespace window_test
