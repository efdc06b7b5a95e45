// The system proxy's credentials dialog (template 183) over the real
// template, with the store behind it.
#include "proxy/set_ie_proxy_auth_dlg.h"

#include <gtest/gtest.h>

#include "proxy/proxy_module_fixture.h"
#include "proxy/saved_proxy_credentials.h"
#include "support/wipe_recorder.h"
#include "ui/dialog.h"

namespace proxy_test {
namespace {

// Keeps the user name and password that the dialog handed back in the most recent Run, so a test
// can compare them with what the dialog showed and with what the store holds.
class ProxyAuthDialogTest : public ProxyModuleTest {
 protected:
  // Runs the dialog once; what it showed when it opened.
  DialogView Run(const std::function<void(ui::Dialog&)>& act, int* result = nullptr,
                 const std::string& reasonKey = {}) {
    DialogView view;
    // The script is queued before DoModal, which runs it while the dialog is open. The view is
    // taken before `act` changes a control, so it holds the opening state.
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      view = ViewOf(dialog);
      act(dialog);
    });
    CNVSetIEProxyAuthDlg dialog(&core, L"proxy.example:3128", reasonKey);
    const int ended = dialog.DoModal();
    if (result != nullptr) *result = ended;
    // The dialog object ends with this function, so its answers are copied into the fixture here.
    user = dialog.user();
    password = dialog.password();
    return view;
  }
  static void Ok(ui::Dialog& dialog) { EXPECT_TRUE(qlm_test::Click(dialog, ui::kIdOk)); }

  std::wstring user;
  std::wstring password;
};

TEST_F(ProxyAuthDialogTest, FirstUseIsEmptyAndSavedCredentialsComeBackEnciphered) {
  int result = 0;
  DialogView first = Run(
      [](ui::Dialog& dialog) {
        qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"alice");
        // The accented last letter makes the round trip through the cipher and the settings cover
        // a character outside ASCII.
        qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, L"s3cret\u00e9");
        qlm_test::SetChecked(dialog, CNVSetIEProxyAuthDlg::kSaveId, true);
        Ok(dialog);
      },
      &result);
  EXPECT_EQ(first.user, L"");
  EXPECT_EQ(first.password, L"");
  EXPECT_FALSE(first.save);
  EXPECT_EQ(first.reason, L"");
  EXPECT_EQ(result, ui::kResultOk);
  EXPECT_EQ(user, L"alice");
  EXPECT_EQ(password, L"s3cret\u00e9");

  EXPECT_EQ(App(kSaveFlagId), L"1");
  EXPECT_EQ(App(kUserId), L"alice");
  EXPECT_NE(App(kPasswordId), L"s3cret\u00e9");
  EXPECT_EQ(proxy::ReadSavedPassword(App(kPasswordId)), L"s3cret\u00e9");
  // Just the ASCII part is searched for, so the result does not depend on how the file encodes the
  // last letter.
  EXPECT_EQ(SettingsFile().find("s3cret"), std::string::npos);

  // This is a new dialog object, so what it shows can come only from the store.
  DialogView again = Run(&Ok);
  EXPECT_EQ(again.user, L"alice");
  EXPECT_EQ(again.password, L"s3cret\u00e9");
  EXPECT_TRUE(again.save);
}

TEST_F(ProxyAuthDialogTest, ClearingSaveRemovesTheSavedCredentials) {
  SaveCredentials(L"alice", L"s3cret");
  Run([](ui::Dialog& dialog) {
    qlm_test::SetChecked(dialog, CNVSetIEProxyAuthDlg::kSaveId, false);
    Ok(dialog);
  });
  // Clearing "save" empties the stored values, yet the caller still gets the credentials for this
  // one use.
  EXPECT_EQ(user, L"alice");
  EXPECT_EQ(password, L"s3cret");
  EXPECT_EQ(App(kSaveFlagId), L"0");
  EXPECT_EQ(App(kUserId), L"");
  EXPECT_EQ(App(kPasswordId), L"");
}

// What the dialog takes goes into the requests to the proxy.
TEST_F(ProxyAuthDialogTest, ControlCharactersAreRefusedAndTheDialogStaysOpen) {
  for (const auto& [typedUser, typedPassword] :
       {std::pair<std::wstring, std::wstring>{L"bob\r\nX-Injected: 1", L"s3cret"},
        {L"bob", L"s3\tcret"},
        {L"bob", std::wstring(L"s3\0cret", 7)}}) {
    SCOPED_TRACE(testing::PrintToString(typedPassword));
    const std::size_t shown = runtime->messages().size();
    const std::size_t events = core.events.size();
    int result = 0;
    Run(
        [&, typedUser = typedUser, typedPassword = typedPassword](ui::Dialog& dialog) {
          qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, typedUser);
          qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, typedPassword);
          qlm_test::SetChecked(dialog, CNVSetIEProxyAuthDlg::kSaveId, true);
          Ok(dialog);
          ASSERT_EQ(runtime->messages().size(), shown + 1);
          EXPECT_EQ(runtime->messages().back().text, Text("Msg_Proxy_Auth_Control_Char"));
          EXPECT_EQ(core.events.size(), events) << "nothing was saved";
          // Still open: corrected, it is taken.
          qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"bob");
          qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, L"s3cret");
          Ok(dialog);
        },
        &result);
    EXPECT_EQ(result, ui::kResultOk);
    EXPECT_EQ(user, L"bob");
    EXPECT_EQ(password, L"s3cret");
  }
}

TEST_F(ProxyAuthDialogTest, CancelKeepsEverythingAsItWas) {
  SaveCredentials(L"alice", L"s3cret");
  // The count is taken after SaveCredentials, so a difference at the end could come only from the
  // cancelled dialog.
  const std::size_t events = core.events.size();
  int result = 0;
  Run(
      [](ui::Dialog& dialog) {
        qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"bob");
        qlm_test::SetChecked(dialog, CNVSetIEProxyAuthDlg::kSaveId, false);
        EXPECT_TRUE(qlm_test::Click(dialog, ui::kIdCancel));
      },
      &result);
  EXPECT_EQ(result, ui::kResultCancel);
  EXPECT_EQ(core.events.size(), events);
  EXPECT_EQ(App(kUserId), L"alice");
}

// Saved (enciphered) or given up, the typed proxy password is wiped.
TEST_F(ProxyAuthDialogTest, TheTypedPasswordIsWiped) {
  for (int end : {ui::kIdOk, ui::kIdCancel}) {
    SCOPED_TRACE(end);
    const std::wstring typed = L"Typed-" + std::to_wstring(end) + L"-proxy";
    qlm_test::ForgetWipedTexts();
    Run([&](ui::Dialog& dialog) {
      qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, L"carol");
      qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, typed);
      EXPECT_TRUE(qlm_test::Click(dialog, end));
    });
    EXPECT_TRUE(qlm_test::WasWiped(typed));
  }
}

TEST_F(ProxyAuthDialogTest, APasswordSavedInTheClearIsStillRead) {
  SetApp(kSaveFlagId, L"1");
  SetApp(kUserId, L"alice");
  // Mixed case, digits, a space and non-Latin letters: clear text of these shapes must be read as
  // it stands and not be taken for enciphered text.
  for (const wchar_t* clear : {L"s3cret", L"Secret 1!", L"\u5bc6\u7801abc", L"12345"}) {
    SCOPED_TRACE(std::string(clear, clear + std::wcslen(clear)));
    // The OK of the round before replaced the clear text with enciphered text, so each round has
    // to store its own clear value again.
    SetApp(kPasswordId, clear);
    EXPECT_EQ(Run(&Ok).password, clear);
    // The OK above kept it enciphered from now on.
    EXPECT_NE(App(kPasswordId), clear);
    EXPECT_EQ(proxy::ReadSavedPassword(App(kPasswordId)), clear);
  }
}

TEST_F(ProxyAuthDialogTest, TheAddressIsPutIntoThePromptAsPlainText) {
  const std::wstring prompt = Text("Input_IE_Proxy_Auth");
  const std::size_t place = prompt.find(L"%s");
  ASSERT_NE(place, std::wstring::npos);
  // The second address holds format directives and the third holds markup. Both must appear letter
  // for letter, neither expanded nor rendered.
  for (const wchar_t* address : {L"proxy.example:3128", L"%s%n%d:1", L"<b>bold</b>:80"}) {
    SCOPED_TRACE(std::string(address, address + std::wcslen(address)));
    DialogView view;
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      view = ViewOf(dialog);
      EXPECT_TRUE(qlm_test::Click(dialog, ui::kIdCancel));
    });
    CNVSetIEProxyAuthDlg dialog(&core, address);
    dialog.DoModal();
    // The expected prompt is built by replacing the two characters of "%s" at `place`, so no
    // formatting function takes part in the comparison.
    EXPECT_EQ(view.prompt, std::wstring(prompt).replace(place, 2, address));
  }
}

TEST_F(ProxyAuthDialogTest, ARetrySaysWhy) {
  // The reason is passed as a string key, and the dialog shows the text that belongs to it.
  const DialogView view = Run(&Ok, nullptr, "Proxy_Auth_Retry_Refused");
  EXPECT_EQ(view.reason, Text("Proxy_Auth_Retry_Refused"));
}

}  // namespace
}  // namespace proxy_test
