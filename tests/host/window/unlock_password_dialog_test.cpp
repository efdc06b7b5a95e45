// The host's unlock password prompt: the module's 6 to 32 rule, the
// confirmation, and a refusal that keeps the dialog open.
#include "window/unlock_password_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstring>

#include "nvcommon/resource_strings.h"
#include "support/scripted_runtime.h"

namespace host {
namespace {

// Checks the password rule by itself, then the dialog that applies it. The rule returns the key of
// a message, or null when the password is accepted, and the dialog shows that message and stays
// open until an accept succeeds. Only after that does it hand over the password.
TEST(UnlockPasswordRule, LengthFirstThenTheConfirmation) {
  struct Case {
    std::wstring password;
    std::wstring confirmation;
    const char* refusal;  // nullptr: accepted
  };
  // Both edges are covered: 5 and 33 characters are refused, 6 and 32 accepted. The first three
  // rows repeat the password exactly, so length alone can refuse them. The row of 32 Chinese
  // characters shows that characters count, not UTF-8 bytes, which would be 96.
  const Case cases[] = {
      {L"", L"", "Msg_App_Lock_Pwd_Needed"},
      {L"12345", L"12345", "Msg_App_Lock_Pwd_Short"},
      {std::wstring(33, L'x'), std::wstring(33, L'x'), "Msg_App_Lock_Pwd_Long"},
      {L"Secret1", L"Secret2", "Host_Pwd_Mismatch"},
      {L"Secret1", L"", "Host_Pwd_Mismatch"},
      {L"123456", L"123456", nullptr},
      {std::wstring(32, L'\u5bc6'), std::wstring(32, L'\u5bc6'), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "accepted");
    const char* refusal = UnlockPasswordRefusal(c.password, c.confirmation);
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, nullptr);
    } else {
      ASSERT_NE(refusal, nullptr);
      EXPECT_STREQ(refusal, c.refusal);
    }
  }
}

TEST(UnlockPasswordDialogTest, ARefusalSaysWhyAndKeepsTheDialogOpen) {
  qlm_test::ScriptedRuntimeScope runtime;
  UnlockPasswordDialog dialog;
  dialog.show();
  dialog.passwordField()->setText(QStringLiteral("Secret1"));
  dialog.confirmationField()->setText(QStringLiteral("Secret2"));
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(runtime->messages().size(), 1u);
  EXPECT_EQ(runtime->messages()[0].text, QLMFunction::GetDefineString("Host_Pwd_Mismatch"));
  EXPECT_TRUE(dialog.TakePassword().empty());

  // Only the confirmation is typed again, so the refusal must have left the password field as it
  // was.
  dialog.confirmationField()->setText(QStringLiteral("Secret1"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.TakePassword(), L"Secret1");
  // Closed, the fields hold the password no longer.
  EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
  EXPECT_TRUE(dialog.confirmationField()->text().isEmpty());
  // Still the one message from the refusal: accepting shows none.
  EXPECT_EQ(runtime->messages().size(), 1u);
}

}  // namespace
}  // namespace host
