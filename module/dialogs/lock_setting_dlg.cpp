/*
 * Edits a password that the creator places in password_ before the run. OnOK checks the length and
 * leaves storing to the creator, while OnLock runs the same check, stores the text as the unlock
 * password and locks. UpdateData moves the text between password_ and the edit, so each handler
 * reads the controls before using it.
 */
#include "dialogs/lock_setting_dlg.h"

#include "common/secure_wipe.h"
#include "dialogs/password_field.h"
#include "dialogs/unlock_password.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "services/lock_service.h"
#include "ui/data_exchange.h"
#include "ui/runtime.h"

namespace {

constexpr int kTemplateId = 157;
constexpr int kPasswordId = 1125;
constexpr int kShowPasswordId = 1126;
constexpr int kLockCommandId = 3;

constexpr dialogs::PasswordMessages kMessages = {"Msg_Setting_Pwd_Needed", "Msg_Setting_Pwd_Short",
                                                 "Msg_Setting_Pwd_Long"};

}  // namespace

CLockSettingDlg::CLockSettingDlg(NativeWindow owner, qlm_module::ModuleServices& services)
    : CNVSDialog(kTemplateId, owner, services) {
  OnClicked(kShowPasswordId, [this] { OnShowPasswordClicked(); });
  OnClicked(kLockCommandId, [this] { OnLock(); });
}

// password() hands out a reference to this member, so the creator must take its copy before the
// dialog is destroyed.
CLockSettingDlg::~CLockSettingDlg() { common::SecureWipe(password_); }

bool CLockSettingDlg::OnInitDialog() {
  CNVSDialog::OnInitDialog();
  passwordChar_ = dialogs::PasswordMaskOf(GetItem<ui::Edit>(kPasswordId), passwordChar_);
  // The limit follows the password passed in, so this comes before the text is put into the edit:
  // one of 40 plain characters gives a limit of 40, not 32.
  dialogs::LimitPasswordLength(GetItem<ui::Edit>(kPasswordId), password_);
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
  // Read first, because the call below writes password_ back into the edit and would otherwise
  // undo what was typed.
  UpdateData(true);
  dialogs::ShowPasswordInClear(GetItem<ui::Edit>(kPasswordId), showPassword_ != 0, passwordChar_,
                               password_);
}

bool CLockSettingDlg::Validate() {
  UpdateData(true);
  return dialogs::AcceptPasswordLength(password_, kMessages, GetWindow());
}

void CLockSettingDlg::OnOK() {
  if (Validate()) EndDialog(ui::kResultOk);
}

void CLockSettingDlg::OnLock() {
  if (!Validate()) return;
  // Stored before locking, so that the client does not lock under a password that was not saved;
  // on failure the dialog stays open.
  if (!dialogs::StoreUnlockPasswordOrTell(services(), password_, GetWindow())) return;
  if (qlm_module::LockService* lock = services().lockService()) lock->Published().Lock();
  // The creator acts as after Cancel.
  EndDialog(ui::kResultCancel);
}
