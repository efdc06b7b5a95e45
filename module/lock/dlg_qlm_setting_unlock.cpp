/*
 * Asks for the settings password and compares it with the stored one. OnOK pulls the typed text
 * into password_ through DoDataExchange, then either reports a problem and leaves the dialog open
 * or ends it through Finish, which cancelling uses too.
 */
#include "lock/dlg_qlm_setting_unlock.h"

#include "lock/secure_wipe.h"
#include "lock/unlock_template.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "ui/runtime.h"

namespace {

void ShowMessage(NativeWindow owner, const char* resourceKey, unsigned icon) {
  ui::MessageBox(owner, QLMFunction::GetDefineString(resourceKey),
                 QLMFunction::GetDefineString("Norvo"), icon | ui::kButtonsOk);
}

}  // namespace

CDlgQLMSettingUnlock::CDlgQLMSettingUnlock(qlm_module::ModuleContext& module)
    : CNVDialog(kUnlockTemplateId), module_(module) {
  module_.settingUnlockDialog = this;
}

CDlgQLMSettingUnlock::~CDlgQLMSettingUnlock() {
  SecureWipe(password_);
  if (module_.settingUnlockDialog == this) module_.settingUnlockDialog = nullptr;
}

bool CDlgQLMSettingUnlock::OnInitDialog() {
  CNVDialog::OnInitDialog();
  GetItem(kUnlockTextId).SetText(QLMFunction::GetDefineString("Setting_Locked_Need_Pwd"));
  return !FocusPasswordField(*this);
}

void CDlgQLMSettingUnlock::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kUnlockPasswordId, password_);
}

void CDlgQLMSettingUnlock::OnOK() {
  UpdateData(true);
  // Checked before the store is read, so an empty entry gets the prompt and not the wrong-password
  // error.
  if (password_.empty()) {
    ShowMessage(GetWindow(), "Input_Password_", ui::kIconInformation);
    return;
  }
  std::wstring stored;
  if (!QLMFunction::GetUserSetting(module_.core, UserKey::KSSettingUnlockPwd, stored)) {
    // A failed read counts as nothing stored, whatever it left in the string.
    stored.clear();
  }
  // With nothing stored no typed password matches, so the protection holds
  // until it is switched off elsewhere.
  const bool matches = !stored.empty() && stored == password_;
  SecureWipe(stored);
  // Both copies are wiped once the result is known, before an error box can keep the dialog
  // waiting.
  SecureWipe(password_);
  if (!matches) {
    ShowMessage(GetWindow(), "Input_Password_Error", ui::kIconError);
    FocusPasswordField(*this);
    return;
  }
  Finish(ui::kResultOk);
}

void CDlgQLMSettingUnlock::OnCancel() { Finish(ui::kResultCancel); }

// The common way out for OK and Cancel, so the typed password is cleared in either case before the
// dialog ends.
void CDlgQLMSettingUnlock::Finish(int result) {
  ClearPasswordField(*this, password_);
  EndDialog(result);
}
