/*
 * Edits the unlock password and the automatic reply, then saves them on OK or on the lock command.
 * Both commands go through ValidateAndStore, which reads the controls, checks the password and
 * writes the settings; they differ in what follows and in the result the caller sees. The reply
 * exists in two forms: storedReply_ keeps the one found at opening, while the edit shows the form
 * made from it, and saving converts back.
 */
#include "dialogs/repsonsion_dlg.h"

#include "common/secure_wipe.h"
#include "dialogs/auto_reply_text.h"
#include "dialogs/password_field.h"
#include "dialogs/unlock_password.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "services/lock_service.h"
#include "ui/data_exchange.h"
#include "ui/runtime.h"

namespace {

constexpr int kTemplateId = 114;
constexpr int kPasswordId = 1066;
constexpr int kShowPasswordId = 1078;
constexpr int kAutoReplyId = 1068;
constexpr int kReplyTextId = 1054;
constexpr int kReplyLabelId = 1077;
constexpr int kLockNowId = 3;
constexpr int kReplyTextLimit = 240;

constexpr dialogs::PasswordMessages kMessages = {"Msg_App_Lock_Pwd_Needed",
                                                 "Msg_App_Lock_Pwd_Short", "Msg_App_Lock_Pwd_Long"};

}  // namespace

CRepsonsionDlg::CRepsonsionDlg(NativeWindow parent, int embedded,
                               qlm_module::ModuleServices& services)
    : CNVSDialog(kTemplateId, parent, services), embedded_(embedded) {
  OnClicked(kAutoReplyId, [this] { OnAutoReplyClicked(); });
  OnClicked(kShowPasswordId, [this] { OnShowPasswordClicked(); });
  OnClicked(kLockNowId, [this] { OnLockNow(); });
}

// The fields hold the password in readable form, so it is overwritten before the memory is
// released.
CRepsonsionDlg::~CRepsonsionDlg() { common::SecureWipe(fields_.unlockPassword); }

bool CRepsonsionDlg::OnInitDialog() {
  CNVSDialog::OnInitDialog();
  RememberPasswordChar();
  // When embedded_ is not 0 the settings are not read, and the dialog starts from what fields_
  // already holds.
  if (embedded_ == 0) ReadSettings();
  dialogs::LimitPasswordLength(GetItem<ui::Edit>(kPasswordId), fields_.unlockPassword);
  // Kept before the shown form replaces it: StoredAutoReply needs the opening value to recognise
  // an untouched reply.
  storedReply_ = fields_.autoReplyText;
  fields_.autoReplyText = dialogs::ShownAutoReply(storedReply_);
  EnableReplyText();
  EnableSettingControl(kPasswordId);
  EnableSettingControl(kShowPasswordId);
  UpdateData(false);
  return true;
}

void CRepsonsionDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVSDialog::DoDataExchange(exchange);
  exchange.Text(kPasswordId, fields_.unlockPassword);
  exchange.Check(kShowPasswordId, fields_.showPassword);
  exchange.Check(kAutoReplyId, fields_.autoReply);
  exchange.TextLimit(kReplyTextId, kReplyTextLimit);
  exchange.Text(kReplyTextId, fields_.autoReplyText);
}

void CRepsonsionDlg::ReadSettings() {
  qlm::IAppCore* core = services().hostCore();
  QLMFunction::GetUserSetting(core, UserKey::KSUnlockPassword, fields_.unlockPassword);
  QLMFunction::GetUserSetting(core, UserKey::KSAutoReply, fields_.autoReply);
  QLMFunction::GetUserSetting(core, UserKey::KSAutoReplyContent, fields_.autoReplyText);
}

void CRepsonsionDlg::EnableReplyText() {
  const bool on = fields_.autoReply != 0;
  GetItem(kReplyLabelId).Enable(on);
  GetItem(kReplyTextId).Enable(on);
}

void CRepsonsionDlg::RememberPasswordChar() {
  passwordChar_ = dialogs::PasswordMaskOf(GetItem<ui::Edit>(kPasswordId), passwordChar_);
}

void CRepsonsionDlg::OnAutoReplyClicked() {
  // Brings the new check state into fields_, which EnableReplyText goes by.
  UpdateData(true);
  EnableReplyText();
}

void CRepsonsionDlg::OnShowPasswordClicked() {
  UpdateData(true);
  dialogs::ShowPasswordInClear(GetItem<ui::Edit>(kPasswordId), fields_.showPassword != 0,
                               passwordChar_, fields_.unlockPassword);
}

bool CRepsonsionDlg::ValidateAndStore() {
  UpdateData(true);
  // Converts the member but not the edit. If the password is then refused, the edit still shows
  // the user's text and the next try reads it afresh, so the conversion is not applied twice.
  fields_.autoReplyText = dialogs::StoredAutoReply(fields_.autoReplyText, storedReply_);
  if (!dialogs::AcceptPasswordLength(fields_.unlockPassword, kMessages, GetWindow())) return false;
  // Without a setting store the input still counts as accepted: fields_ hold the new values and
  // nothing is written.
  if (services().settingStore() == nullptr) return true;
  qlm::IAppCore* core = services().hostCore();
  // The password goes first, because it is the write that can be refused here; a failure leaves
  // both reply settings untouched and the dialog open.
  if (!dialogs::StoreUnlockPasswordOrTell(services(), fields_.unlockPassword, GetWindow()))
    return false;
  QLMFunction::SetUserSetting(core, UserKey::KSAutoReply, fields_.autoReply);
  QLMFunction::SetUserSetting(core, UserKey::KSAutoReplyContent, fields_.autoReplyText);
  return true;
}

void CRepsonsionDlg::OnOK() {
  if (!ValidateAndStore()) return;
  // Asked while the edit still exists. If the password is in the clear at this moment, the mask
  // remembered earlier is kept.
  RememberPasswordChar();
  EndDialog(ui::kResultOk);
}

void CRepsonsionDlg::OnLockNow() {
  if (!ValidateAndStore()) return;
  // Reached after the password has been stored, so the lock takes effect with the one just typed.
  if (qlm_module::LockService* lock = services().lockService()) lock->Published().Lock();
  // The caller sees the dialog as cancelled: the client is locked instead.
  EndDialog(ui::kResultCancel);
}
