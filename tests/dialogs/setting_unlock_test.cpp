// The settings unlock dialog on the real template 129, driven through the
// scripted runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "dialogs/dlg_qlm_setting_unlock.h"
#include "frame/module_context.h"
#include "nvcommon/fake_setting_store.h"
#include "nvcommon/resource_strings.h"
#include "qlm/services.h"
#include "settings/unlock_guesses.h"
#include "support/fake_core.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "support/wipe_recorder.h"
#include "ui/edit.h"

namespace dialogs_test {
namespace {

using ::testing::IsEmpty;

// Plays a user's part in the settings unlock dialog. The fixture publishes a fake store as the
// setting service of a fake core, and each test queues a script that runs while DoModal is active.
// The script types, presses buttons and looks at the open dialog; the test then checks the modal
// result and the messages that were recorded.
constexpr int kPassword = 30002;
constexpr int kText = 1109;

std::wstring Text(const char* key) { return QLMFunction::GetDefineString(key); }

std::wstring FieldText(ui::Dialog& dialog) { return dialog.GetItem<ui::Edit>(kPassword).GetText(); }

bool FieldHasFocus(ui::Dialog& dialog) { return dialog.GetItem(kPassword).HasFocus(); }

class SettingUnlockTest : public ::testing::Test {
 protected:
  SettingUnlockTest() {
    module.core = &core;
    core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(&store));
  }
  // Whatever the runtime collected as a failure fails the test here, so the test bodies need not
  // ask for it.
  ~SettingUnlockTest() override { EXPECT_THAT(runtime->failures(), IsEmpty()); }

  // Runs the dialog once; the script types each of `attempts` and presses OK.
  int Run(const std::vector<std::wstring>& attempts) {
    // Only queued here and run inside DoModal below, so the captured references, attempts among
    // them, are still alive.
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      EXPECT_EQ(module.dialogs.settingUnlock, &dialog);
      for (const std::wstring& attempt : attempts) {
        qlm_test::Type(dialog, kPassword, attempt);
        qlm_test::Click(dialog, ui::kIdOk);
        // An accepted attempt has ended the dialog and must have emptied the field. The return
        // keeps the script from pressing Cancel on an ended dialog; later attempts are not typed.
        if (dialog.IsEnded()) {
          EXPECT_EQ(FieldText(dialog), L"");
          return;
        }
        // After a refusal the focus is back in the field, ready for the next attempt.
        EXPECT_TRUE(FieldHasFocus(dialog));
      }
      // Reached only if no attempt was accepted, so Run then returns kResultCancel.
      qlm_test::Click(dialog, ui::kIdCancel);
    });
    CDlgQLMSettingUnlock dialog(module);
    return dialog.DoModal();
  }

  void ExpectMessage(std::size_t index, const char* key, unsigned icon) {
    // ASSERT leaves the helper before a message that is not there can be indexed.
    ASSERT_LT(index, runtime->messages().size());
    const ui::MessageRequest& message = runtime->messages()[index];
    EXPECT_EQ(message.text, Text(key));
    EXPECT_EQ(message.caption, Text("Norvo"));
    EXPECT_EQ(message.style, icon | ui::kButtonsOk);
  }

  qlm_test::TestEnvironment environment;
  qlm_test::FakeAppCore core;
  qlm_test::FakeSettingStore store;
  // Holds a pointer to core and stands after it, so the context is destroyed first.
  qlm_module::ModuleContext module;
  qlm_test::ScriptedRuntimeScope runtime;
};

TEST_F(SettingUnlockTest, ShowsTheSettingsTextAndOpensForTheStoredPassword) {
  store.user[L"KSSettingUnlockPwd"] = L"Open Sesame";
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetItem(kText).GetText(), Text("Setting_Locked_Need_Pwd"));
    EXPECT_TRUE(FieldHasFocus(dialog));
    qlm_test::Type(dialog, kPassword, L"Open Sesame");
    qlm_test::Click(dialog, ui::kIdOk);
  });
  {
    // The inner scope destroys the dialog before the pointer in the context is compared with null.
    CDlgQLMSettingUnlock dialog(module);
    EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
  }
  EXPECT_EQ(module.dialogs.settingUnlock, nullptr);
  EXPECT_THAT(runtime->messages(), IsEmpty());
}

TEST_F(SettingUnlockTest, EveryTypedAttemptIsWiped) {
  store.user[L"KSSettingUnlockPwd"] = L"Stored-1";
  qlm_test::ForgetWipedTexts();
  Run({L"Typed-wrong-2"});
  EXPECT_TRUE(qlm_test::WasWiped(L"Typed-wrong-2"));
}

TEST_F(SettingUnlockTest, ItIsTitledAsTheSettingsUnlockNotTheUnlockWindow) {
  runtime->ExpectDialog([](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetWindowText(), QLMFunction::GetDefineString("Setting_Unlock_Caption"));
    EXPECT_NE(dialog.GetWindowText(), QLMFunction::GetDefineString("Unlock_Caption"));
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  CDlgQLMSettingUnlock dialog(module);
  EXPECT_EQ(dialog.DoModal(), ui::kResultCancel);
}

TEST_F(SettingUnlockTest, WithNothingStoredEveryPasswordIsRefused) {
  store.user[L"KSSettingUnlockPwd"] = L"";
  // The empty attempt equals the stored value and is still refused, with a request for input
  // instead of the error. The single space counts as a wrong password, not as empty.
  EXPECT_EQ(Run({L"", L"anything", L" "}), ui::kResultCancel);
  ExpectMessage(0, "Input_Password_", ui::kIconInformation);
  ExpectMessage(1, "Input_Password_Error", ui::kIconError);
  ExpectMessage(2, "Input_Password_Error", ui::kIconError);
}

TEST_F(SettingUnlockTest, WithoutALoadedUserEveryPasswordIsRefused) {
  store.userLoaded = false;
  EXPECT_EQ(Run({L"anything"}), ui::kResultCancel);
  ExpectMessage(0, "Input_Password_Error", ui::kIconError);
}

TEST_F(SettingUnlockTest, APasswordDifferingInCaseIsRefused) {
  store.user[L"KSSettingUnlockPwd"] = L"Open Sesame";
  // Two refusals give two messages; the third attempt is accepted and adds none.
  EXPECT_EQ(Run({L"open sesame", L"OPEN SESAME", L"Open Sesame"}), ui::kResultOk);
  EXPECT_EQ(runtime->messages().size(), 2u);
}

// The wait after five wrong settings passwords, on a clock the test moves.
TEST_F(SettingUnlockTest, AfterFiveWrongPasswordsItCountsDownAndHearsNoTryUntilTheWaitEnds) {
  using namespace std::chrono_literals;
  std::chrono::system_clock::time_point now{std::chrono::hours(500000)};
  module.guesses = std::make_unique<UnlockGuesses>(
      common::RealFileSystem(), [this] { return environment.dataDir().wstring() + L"/"; },
      [&now] { return now; });
  store.user[L"KSSettingUnlockPwd"] = L"Open Sesame";
  std::wstring waiting = Text("Unlock_Wait_Seconds");
  waiting.replace(waiting.find(L"%d"), 2, L"2");
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    for (int i = 0; i < 5; ++i) {
      qlm_test::Type(dialog, kPassword, L"guess");
      qlm_test::Click(dialog, ui::kIdOk);
    }
    EXPECT_FALSE(dialog.GetItem(ui::kIdOk).IsEnabled());
    now += 500ms;
    qlm_test::Type(dialog, kPassword, L"Open Sesame");
    dialog.SendCommand(ui::kIdOk);  // as Enter would
    EXPECT_FALSE(dialog.IsEnded()) << "the right password, but too soon: not tried";
    EXPECT_EQ(runtime->messages().size(), 5u);
    now += 500ms;
    qlm_test::Type(dialog, kPassword, L"guess");
    dialog.SendCommand(ui::kIdOk);
    EXPECT_EQ(runtime->messages().size(), 6u) << "heard once the wait was over";
    EXPECT_EQ(dialog.GetItem(kText).GetText(), waiting) << "the sixth wrong one waits 2 s";
    now += 2s;
    qlm_test::Type(dialog, kPassword, L"Open Sesame");
    dialog.SendCommand(ui::kIdOk);
  });
  {
    CDlgQLMSettingUnlock dialog(module);
    EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
  }
  EXPECT_EQ(module.guesses->WaitBeforeTry(qlm_module::UnlockSecret::kSettingsPassword), 0ms);
  // Counted apart from the unlock password, and cleared by the right one.
  EXPECT_EQ(module.guesses->WaitBeforeTry(qlm_module::UnlockSecret::kUnlockPassword), 0ms);
  runtime->ExpectDialog([&](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetItem(kText).GetText(), Text("Setting_Locked_Need_Pwd"));
    EXPECT_TRUE(dialog.GetItem(ui::kIdOk).IsEnabled());
    qlm_test::Click(dialog, ui::kIdCancel);
  });
  CDlgQLMSettingUnlock again(module);
  EXPECT_EQ(again.DoModal(), ui::kResultCancel);
}

}  // namespace
}  // namespace dialogs_test
