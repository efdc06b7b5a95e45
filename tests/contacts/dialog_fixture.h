// The module started on a fake host core in a private set of folders, with
// user 501 logged in, a real contact tree in "data_core", and a scripted
// runtime driving the real widgets built from the real templates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact_tree_fixture.h"
#include "frame/module_context.h"
#include "support/fake_core.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "ui/dialog.h"

namespace contacts_test {

class DialogTest : public testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  void LogIn();
  void LogOut();
  // Shuts the module down and starts it again: what a new process reads.
  void Restart();
  void WriteProductConfig(const std::string& lines);

  std::wstring User(int id);
  void SetUser(int id, const std::wstring& value);
  std::vector<std::wstring> Messages() const { return runtime->messageTexts(); }

  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  ContactTree contacts{core};
  qlm_module::ModuleContext module;
  qlm_test::ScriptedRuntimeScope runtime;
};

// The text of a resource key.
std::wstring Text(const char* key);
// The texts / item data of a list's entries, in list order.
std::vector<std::wstring> EntryTexts(ui::Dialog& dialog, int listId);
std::vector<std::intptr_t> EntryNumbers(ui::Dialog& dialog, int listId);

}  // namespace contacts_test
