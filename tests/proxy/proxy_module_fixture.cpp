/*
 * Starts the module on a fake host core for each test, after fixing the language and clearing the
 * proxy variables, so that the machine's own desktop does not affect the result. Tests then name a
 * proxy through http_proxy, read and write settings by number, and queue scripts for the dialogs
 * they expect. Such a script runs later, when the module opens the dialog. The destructor shuts
 * the module down and then reports script failures and dialogs that did not appear.
 */
#include "proxy/proxy_module_fixture.h"

#include "frame/lifecycle.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "proxy/saved_proxy_credentials.h"
#include "proxy/set_ie_proxy_auth_dlg.h"
#include "ui/control.h"
#include "ui/dialog.h"

namespace proxy_test {

ProxyModuleTest::ProxyModuleTest() {
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to go for the English locale
  // below to count.
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) env.SetVariable(name, std::nullopt);
  env.SetVariable("LANG", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
  // libproxy would follow a desktop session's settings; here only the
  // variables below count.
  for (const char* name : {"HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                           "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
    env.SetVariable(name, std::nullopt);
  SetNoSystemProxy();
  qlm_test::EnsureApplication();
  // Comes last, so that the module starts with the language, the proxy variables and the
  // application object already in place.
  qlm_module::Startup(module, &core);
}

ProxyModuleTest::~ProxyModuleTest() {
  // Shutdown comes before the two checks, so that whatever it does with dialogs is counted as
  // well.
  qlm_module::Shutdown(module);
  for (const std::string& failure : runtime->failures()) ADD_FAILURE() << failure;
  EXPECT_EQ(runtime->pendingScripts(), 0u) << "credentials dialogs expected but not shown";
}

void ProxyModuleTest::SetSystemProxy(const std::string& address) {
  env.SetVariable("http_proxy", "http://" + address);
}

void ProxyModuleTest::SetNoSystemProxy() { env.SetVariable("http_proxy", std::nullopt); }

std::wstring ProxyModuleTest::App(int id) {
  std::wstring value;
  // A failed read gives a marker text, so it cannot pass for a setting that is empty.
  return QLMFunction::GetAppSetting(&core, id, value) ? value : L"<unreadable>";
}

void ProxyModuleTest::SetApp(int id, const std::wstring& value) {
  // A failed assertion leaves this helper only. The calling test goes on, with the failure
  // recorded.
  ASSERT_TRUE(QLMFunction::SetAppSetting(&core, id, value));
}

void ProxyModuleTest::SaveCredentials(const std::wstring& user, const std::wstring& password) {
  SetApp(kSaveFlagId, L"1");
  SetApp(kUserId, user);
  SetApp(kPasswordId, proxy::EncipherSavedPassword(password));
}

std::string ProxyModuleTest::SettingsFile() const {
  return qlm_test::ReadFileText(env.dataDir() / "Setting.xml");
}

void ProxyModuleTest::ExpectCredentials(const std::wstring& user, const std::wstring& password,
                                        bool save) {
  // The arguments are captured by value because the script runs after this function has returned.
  runtime->ExpectDialog([user, password, save](ui::Dialog& dialog) {
    // Stops the script at a dialog of another template, whose controls may not have these numbers.
    ASSERT_EQ(dialog.templateId(), CNVSetIEProxyAuthDlg::kTemplateId);
    EXPECT_TRUE(qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kUserId, user));
    EXPECT_TRUE(qlm_test::Type(dialog, CNVSetIEProxyAuthDlg::kPasswordId, password));
    EXPECT_TRUE(qlm_test::SetChecked(dialog, CNVSetIEProxyAuthDlg::kSaveId, save));
    EXPECT_TRUE(qlm_test::Click(dialog, ui::kIdOk));
  });
}

void ProxyModuleTest::ExpectCancel() {
  runtime->ExpectDialog(
      [](ui::Dialog& dialog) { EXPECT_TRUE(qlm_test::Click(dialog, ui::kIdCancel)); });
}

DialogView ViewOf(ui::Dialog& dialog) {
  DialogView view;
  view.prompt = dialog.GetItem(CNVSetIEProxyAuthDlg::kPromptId).GetText();
  ui::Control reason = dialog.GetItem(CNVSetIEProxyAuthDlg::kReasonId);
  // A hidden reason line is reported as empty whatever text its control holds, since the user
  // would not see it.
  if (reason.IsVisible()) view.reason = reason.GetText();
  view.user = dialog.GetItem(CNVSetIEProxyAuthDlg::kUserId).GetText();
  view.password = dialog.GetItem(CNVSetIEProxyAuthDlg::kPasswordId).GetText();
  view.save = dialog.GetItem<ui::CheckBox>(CNVSetIEProxyAuthDlg::kSaveId).GetCheck() != 0;
  return view;
}

std::wstring Text(const char* key) { return QLMFunction::GetDefineString(key); }

}  // namespace proxy_test
