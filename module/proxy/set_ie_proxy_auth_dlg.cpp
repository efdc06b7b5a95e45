#include "proxy/set_ie_proxy_auth_dlg.h"

#include <utility>

#include "common/control_characters.h"
#include "common/secure_wipe.h"
#include "nvcommon/resource_strings.h"
#include "proxy/saved_proxy_credentials.h"
#include "ui/data_exchange.h"
#include "ui/runtime.h"

namespace {

// The address goes in as text: a translated prompt is never a format.
std::wstring Substitute(std::wstring text, const std::wstring& value) {
  // Just the first "%s" is replaced; a prompt without one is shown unchanged.
  const std::size_t place = text.find(L"%s");
  if (place != std::wstring::npos) text.replace(place, 2, value);
  return text;
}

}  // namespace

CNVSetIEProxyAuthDlg::CNVSetIEProxyAuthDlg(qlm::IAppCore* core, std::wstring address,
                                           std::string reasonKey,
                                           std::optional<std::wstring> refusedUser)
    : CNVDialog(kTemplateId),
      core_(core),
      refusedUser_(std::move(refusedUser)),
      address_(std::move(address)),
      reasonKey_(std::move(reasonKey)) {}

CNVSetIEProxyAuthDlg::~CNVSetIEProxyAuthDlg() { common::SecureWipe(password_); }

bool CNVSetIEProxyAuthDlg::OnInitDialog() {
  CNVDialog::OnInitDialog();
  prompt_ = Substitute(QLMFunction::GetDefineString("Input_IE_Proxy_Auth"), address_);
  ui::Control reason = GetItem(kReasonId);
  if (!reasonKey_.empty()) reason.SetText(QLMFunction::GetDefineString(reasonKey_));
  reason.Show(!reasonKey_.empty());
  save_ = proxy::CredentialsSaved(core_) ? 1 : 0;
  if (refusedUser_) {
    user_ = *refusedUser_;
  } else if (save_ != 0) {
    proxy::ProxyCredentials saved = proxy::ReadSavedCredentials(core_);
    user_ = saved.user;
    password_ = saved.password;
  }
  UpdateData(false);
  return true;
}

void CNVSetIEProxyAuthDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kPromptId, prompt_);
  exchange.Check(kSaveId, save_);
  exchange.Text(kUserId, user_);
  exchange.Text(kPasswordId, password_);
}

void CNVSetIEProxyAuthDlg::OnOK() {
  UpdateData(true);
  if (common::HoldsControlCharacter(user_) || common::HoldsControlCharacter(password_)) {
    ui::MessageBox(GetWindow(), QLMFunction::GetDefineString("Msg_Proxy_Auth_Control_Char"),
                   QLMFunction::GetDefineString("Norvo"), ui::kIconInformation | ui::kButtonsOk);
    return;
  }
  // Kept before the caller tries them, so a retry shows them again.
  proxy::WriteSavedCredentials(core_, save_ != 0, {user_, password_});
  EndDialog(ui::kResultOk);
}
