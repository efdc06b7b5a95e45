/*
 * Starts the module on the fake host core for each dialog test, logs a user in, and shuts the
 * module down at the end, when failures and unused scripts of the runtime are reported. The
 * language is settled before the module starts, because the tests compare texts in it.
 */
#include "dialog_fixture.h"

#include "frame/lifecycle.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "qlm/events.h"
#include "ui/list_box.h"

namespace contacts_test {

DialogTest::DialogTest() {
  // LC_ALL and LC_MESSAGES outrank LANG, so they are removed; otherwise the locale of the machine
  // would choose the language.
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) env.SetVariable(name, std::nullopt);
  env.SetVariable("LANG", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
  qlm_module::Startup(module, &core);
  LogIn();
}

DialogTest::~DialogTest() {
  qlm_module::Shutdown(module);
  // Handles what the shutdown posted before the failures are collected, so that a failure it
  // causes still counts.
  qlm_test::ProcessPostedEvents();
  for (const std::string& failure : runtime->failures()) ADD_FAILURE() << failure;
  EXPECT_EQ(runtime->pendingScripts(), 0u) << "scripts left unused";
}

void DialogTest::LogIn() {
  // The state changes before the event goes out, so a handler that asks for it finds the new one.
  contacts.data.state = 0;
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
}

void DialogTest::LogOut() {
  contacts.data.state = 6;
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedOut);
}

void DialogTest::Restart() {
  qlm_module::Shutdown(module);
  qlm_module::Startup(module, &core);
  LogIn();
}

void DialogTest::WriteProductConfig(const std::string& lines) {
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\n" + lines);
}

std::wstring DialogTest::User(int id) {
  std::wstring value;
  // The marker keeps a failed read from passing for a setting stored as empty.
  return QLMFunction::GetUserSetting(&core, id, value) ? value : L"<unreadable>";
}

void DialogTest::SetUser(int id, const std::wstring& value) {
  ASSERT_TRUE(QLMFunction::SetUserSetting(&core, id, value));
}

std::wstring Text(const char* key) { return QLMFunction::GetDefineString(key); }

std::vector<std::wstring> EntryTexts(ui::Dialog& dialog, int listId) {
  ui::ListBox list(dialog.FindWidget(listId));
  std::vector<std::wstring> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
  return texts;
}

std::vector<std::intptr_t> EntryNumbers(ui::Dialog& dialog, int listId) {
  ui::ListBox list(dialog.FindWidget(listId));
  std::vector<std::intptr_t> numbers;
  for (int i = 0; i < list.GetCount(); ++i) numbers.push_back(list.GetItemData(i));
  return numbers;
}

}  // namespace contacts_test
