/*
 * Lets the user set the password that later unlocks the client, and lock at once with it.
 * UpdateData moves values between the controls and the members through DoDataExchange: handlers
 * pull with true before they read password_ or showPassword_, and OnInitDialog pushes with false.
 * OK and the lock command both go through Validate; OK then just closes with kResultOk, while the
 * lock command stores the password and locks by itself.
 */
#include "lock/lock_setting_dlg.h"

#include "lock/secure_wipe.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings_window/password_field.h"
#include "ui/data_exchange.h"
#include "ui/runtime.h"

namespace {

constexpr int kTemplateId = 157;
constexpr int kPasswordId = 1125;
constexpr int kShowPasswordId = 1126;
constexpr int kLockCommandId = 3;

constexpr settings_window::PasswordMessages kMessages = {
    "Msg_Setting_Pwd_Needed", "Msg_Setting_Pwd_Short", "Msg_Setting_Pwd_Long"};

}  // namespace

CLockSettingDlg::CLockSettingDlg(NativeWindow owner, qlm_module::ModuleContext& module)
    : CNVSDialog(kTemplateId, owner, module) {
  OnClicked(kShowPasswordId, [this] { OnShowPasswordClicked(); });
  OnClicked(kLockCommandId, [this] { OnLock(); });
}

CLockSettingDlg::~CLockSettingDlg() { SecureWipe(password_); }

bool CLockSettingDlg::OnInitDialog() {
  CNVSDialog::OnInitDialog();
  // Taken before the toggle can change the field, so that OnShowPasswordClicked has the mask
  // character to work with later.
  passwordChar_ = settings_window::PasswordMaskOf(GetItem<ui::Edit>(kPasswordId), passwordChar_);
  EnableSettingControl(kPasswordId);
  EnableSettingControl(kShowPasswordId);
  UpdateData(false);
  return true;
}

void CLockSettingDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVSDialog::DoDataExchange(exchange);
  exchange.Text(kPasswordId, password_);
  exchange.Check(kShowPasswordId, showPassword_);
}

void CLockSettingDlg::OnShowPasswordClicked() {
  // Without this pull the call below would work with the check state and text of the previous
  // exchange.
  UpdateData(true);
  settings_window::ShowPasswordInClear(GetItem<ui::Edit>(kPasswordId), showPassword_ != 0,
                                       passwordChar_, password_);
}

bool CLockSettingDlg::Validate() {
  UpdateData(true);
  return settings_window::AcceptPasswordLength(password_, kMessages, GetWindow());
}

void CLockSettingDlg::OnOK() {
  if (Validate()) EndDialog(ui::kResultOk);
}

void CLockSettingDlg::OnLock() {
  if (!Validate()) return;
  qlm_module::ModuleContext& context = module();
  // Stored even when there is no lock service; the dialog then closes without locking.
  QLMFunction::SetUserSetting(context.core, UserKey::KSUnlockPassword, password_);
  if (context.lock) {
    qlm::IQLMSystemLock& lock = context.lock->Published();
    // Handed over before Lock, so that the lock starts with the password just typed and not with
    // an earlier one.
    lock.SetUnlockPassword(password_.c_str());
    lock.Lock();
  }
  // The creator acts as after Cancel.
  EndDialog(ui::kResultCancel);
}
