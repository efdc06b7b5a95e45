/*
 * Shows and changes start-up, login, lock, automatic reply and nickname settings, gathered from
 * the settings store, the system, the login records and the host. ReadModel collects them in
 * model_ and in the copy read_; UpdateData moves the visible ones between model_ and the controls,
 * and the lock and reply dialog edits the hidden texts in model_. On Apply the order is fixed:
 * take the controls, validate, write the differences, remember the result in applied_, then read
 * again. OnSaveFailed depends on applied_, because by then the second reading has replaced model_.
 */
#include "settings_window/general_page.h"

#include <cstdint>

#include "dialogs/repsonsion_dlg.h"
#include "dialogs/unlock_password.h"
#include "nvcommon/edition_mode.h"
#include "nvcommon/login_user_loader.h"
#include "nvcommon/nv_start_helper.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/web_browser.h"
#include "qlm/events.h"
#include "ui/data_exchange.h"
#include "ui/runtime.h"

namespace {

constexpr int kTemplateId = 110;
constexpr int kStartWithSystemId = 1028;
constexpr int kRunAsServiceId = 1068;
constexpr int kDefaultLoginId = 30019;
constexpr int kStartHiddenId = 1030;
constexpr int kLockAtStartId = 1031;
constexpr int kLockReplyId = 1032;
constexpr int kNicknameId = 1033;
constexpr int kAccountLinkId = 1034;
constexpr std::size_t kNicknameMaxLength = 30;

bool IsEditionWithoutAccountLink(int mode) {
  return mode == nvcommon::kEditionPersonal || mode == nvcommon::kEditionMini ||
         mode == nvcommon::kEditionMiniRY;
}

void ShowInformation(NativeWindow owner, const char* text, const char* caption) {
  ui::MessageBox(owner, QLMFunction::GetDefineString(text), QLMFunction::GetDefineString(caption),
                 ui::kIconInformation | ui::kButtonsOk);
}

// The login record of the user logged in through `core`, or nullptr.
CQLMLoginUserLoader::LoginUser* FindOwnRecord(CQLMLoginUserLoader& records, qlm::IAppCore* core) {
  // Yields nullptr when the host gives no user id or the id has no record. The record belongs to
  // the loader passed in, so the caller must keep that loader alive while using it.
  std::wstring uid;
  if (!QLMFunction::QueryMyUID(core, uid)) return nullptr;
  return records.FindLoginUser(QLMFunction::GetFullUIDWithOutRes(uid));
}

// With application true the value goes to the application settings, otherwise to the user
// settings. A value equal to the one read is not written.
void WriteFlag(qlm::IAppCore* core, bool application, int id, int value, int readValue) {
  if (value == readValue) return;
  if (application) {
    QLMFunction::SetAppSetting(core, id, value);
  } else {
    QLMFunction::SetUserSetting(core, id, value);
  }
}

void WriteText(qlm::IAppCore* core, int id, const std::wstring& value,
               const std::wstring& readValue) {
  if (value != readValue) QLMFunction::SetUserSetting(core, id, value);
}

}  // namespace

CQLMSystemSetGeneralPage::CQLMSystemSetGeneralPage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  OnClicked(kStartWithSystemId, [this] { OnStartWithSystemClicked(); });
  for (int id : {kDefaultLoginId, kStartHiddenId, kRunAsServiceId})
    OnClicked(id, [this] { SetModified(); });
  OnClicked(kLockAtStartId, [this] { OnLockAtStartClicked(); });
  OnTextChanged(kNicknameId, [this] { SetModified(); });
  OnClicked(kLockReplyId, [this] { OnLockReplyClicked(); });
  OnClicked(kAccountLinkId, [this] { OnAccountLinkClicked(); });
}

CQLMSystemSetGeneralPage::~CQLMSystemSetGeneralPage() = default;

// The model is read and completed with the default folder first, and only then copied to the
// controls. The account link is hidden for three editions and also when the Standalone setting is
// "1".
bool CQLMSystemSetGeneralPage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  ReadModel();
  ui::Control link = GetItem(kAccountLinkId);
  if (IsEditionWithoutAccountLink(QLMFunction::GetQLMMode())) link.Hide();
  if (model_.fileSavePath.empty()) {
    // The copy stays empty, so the next Apply stores the folder.
    QLMFunction::GetUserDefaultFileRecvDirectory(core(), model_.fileSavePath, 1);
  }
  std::wstring standalone;
  if (QLMFunction::GetNVSetting(L"Standalone", standalone) && standalone == L"1") {
    link.Enable(false);
    link.Hide();
  }
  EnableSettingControl(kStartHiddenId, true);
  EnableSettingControl(kLockAtStartId, true);
  UpdateData(false);
  return true;
}

// Only fields with a control here are exchanged. The passwords, the reply settings, the exit lock
// and the save folder stay in the model untouched by UpdateData.
void CQLMSystemSetGeneralPage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  exchange.Check(kStartWithSystemId, model_.startWithSystem);
  exchange.Check(kRunAsServiceId, model_.runAsService);
  exchange.Check(kDefaultLoginId, model_.defaultLogin);
  exchange.Check(kStartHiddenId, model_.startHidden);
  exchange.Check(kLockAtStartId, model_.lockAtStart);
  exchange.Text(kNicknameId, model_.nickname);
}

void CQLMSystemSetGeneralPage::ReadModel() {
  // Without a settings store both the model and the copy keep what they held; WriteModel makes the
  // same test, so nothing is written either.
  if (services().settingStore() == nullptr) return;
  ReadStartupFlags();
  model_.defaultLogin = ReadDefaultLogin();
  QLMFunction::GetAppSetting(core(), AppKey::KSAutoHideRun, model_.startHidden);
  QLMFunction::GetUserSetting(core(), UserKey::KSAutoLockRun, model_.lockAtStart);
  QLMFunction::GetUserSetting(core(), UserKey::KSUnlockPassword, model_.unlockPassword);
  QLMFunction::GetUserSetting(core(), UserKey::KSAutoReply, model_.autoReply);
  QLMFunction::GetUserSetting(core(), UserKey::KSAutoReplyContent, model_.autoReplyText);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingLock, model_.settingLock);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingAppExitLock, model_.lockOnExit);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingUnlockPwd, model_.settingUnlockPassword);
  // A lock without a password could never be undone.
  if (model_.unlockPassword.empty()) model_.lockAtStart = 0;
  // Both corrections happen before the copy is taken, so they are no difference in themselves: a
  // stored lock of 1 without a password shows as 0, and Apply writes it only after the user ticks
  // the box again.
  if (model_.settingUnlockPassword.empty()) model_.settingLock = 0;
  // When the host cannot tell the nickname, the field keeps what it had
  // and so does the copy.
  const std::wstring previousNickname = read_.nickname;
  std::wstring nickname;
  const bool nicknameKnown = QLMFunction::QueryMyNick(core(), nickname);
  if (nicknameKnown) model_.nickname = nickname;
  QLMFunction::GetUserSetting(core(), UserKey::KSFileSavePath, model_.fileSavePath);
  read_ = model_;
  // read_ = model_ has just overwritten the copy's nickname, so the one saved beforehand is put
  // back. A nickname typed but not yet written therefore still differs from the copy.
  if (!nicknameKnown) read_.nickname = previousNickname;
}

// In the kEditionUICore mode both flags come from the application settings. Otherwise the system
// is asked: a service that starts the application counts as starting with the system, and the
// auto-start entry is looked at only when there is no such service.
void CQLMSystemSetGeneralPage::ReadStartupFlags() {
  if (QLMFunction::GetQLMMode() == nvcommon::kEditionUICore) {
    QLMFunction::GetAppSetting(core(), AppKey::KSAutoStart, model_.startWithSystem);
    QLMFunction::GetAppSetting(core(), AppKey::KSServiceRun, model_.runAsService);
    return;
  }
  if (CNVStartHelper::GetServiceAutoStartApp()) {
    model_.startWithSystem = 1;
  } else {
    // Starting from 0 means that a lookup which leaves the flag alone reads as "not started with
    // the system".
    int flag = 0;
    CNVStartHelper::GetAutoStartReg(flag);
    model_.startWithSystem = flag != 0 ? 1 : 0;
  }
  model_.runAsService = CNVStartHelper::IsServiceRegisted() ? 1 : 0;
}

int CQLMSystemSetGeneralPage::ReadDefaultLogin() const {
  CQLMLoginUserLoader records;
  if (!records.LoadUsers()) return 0;
  const CQLMLoginUserLoader::LoginUser* record = FindOwnRecord(records, core());
  // Automatic login needs both flags. A record with keepLogin alone, as WriteDefaultLogin leaves
  // it after switching off, reads as 0; so does a missing record or a list that fails to load.
  return record != nullptr && record->autoLogin && record->keepLogin ? 1 : 0;
}

// Works on the model, so OnApply must take the controls first. False stops Apply before anything
// is written.
bool CQLMSystemSetGeneralPage::Validate() {
  if (model_.lockAtStart != 0 && model_.unlockPassword.empty()) {
    ShowInformation(GetWindow(), "Notify_No_Unlock_Password", "Notify");
    // The lock and automatic reply dialog opens next, so a password can be set.
    PostCommand(kLockReplyId);
    return false;
  }
  // The limit itself is allowed: 30 passes and 31 is refused. size() counts wchar_t units, which
  // need not equal the characters the user sees.
  if (model_.nickname.size() > kNicknameMaxLength) {
    ShowInformation(GetWindow(), "Error_Nick_Over_Size", "Norvo");
    return false;
  }
  return true;
}

void CQLMSystemSetGeneralPage::WriteStartupMode() {
  qlm::IAppCore* core = this->core();
  // Two digits side by side, the system start first: started with the system but not as a service
  // gives "10", both give "11".
  const std::wstring mode =
      std::to_wstring(model_.startWithSystem) + std::to_wstring(model_.runAsService);
  // Read before the writes below; afterwards the stored mode would always match and the comparison
  // would tell nothing.
  std::wstring stored;
  QLMFunction::GetAppSetting(core, AppKey::KSAppStartUpMode, stored);
  // The store carries out the start-up mode, which must come last.
  QLMFunction::SetAppSetting(core, AppKey::KSAutoStart, model_.startWithSystem);
  QLMFunction::SetAppSetting(core, AppKey::KSServiceRun, model_.runAsService);
  QLMFunction::SetAppSetting(core, AppKey::KSAppStartUpMode, mode);
  // The page shows the system, which may have changed under the stored
  // values (an entry removed or made outside, a service that failed to
  // install): the store ignores an unchanged value, so the page asks for the
  // choice to be carried out itself.
  if (stored == mode) {
    const std::wstring key(nvcommon::AppKeyName(AppKey::KSAppStartUpMode));
    // The event carries the addresses of two local strings as integers, so they are valid only
    // until this function returns.
    QLMFunction::NotifyEvent(core, qlm::kEventStartupModeChanged,
                             reinterpret_cast<std::intptr_t>(key.c_str()),
                             reinterpret_cast<std::intptr_t>(mode.c_str()), qlm::kEventFlag);
  }
}

// A failed validation returns before WriteModel, leaving the settings and the copy alone.
bool CQLMSystemSetGeneralPage::OnApply() {
  UpdateData(true);
  if (!Validate()) return false;
  WriteModel();
  // The written values must be remembered before ReadModel, which replaces model_ with what the
  // store, the system and the host say now.
  applied_ = model_;
  ReadModel();
  // The host and the system take the nickname and the start-up choice only
  // once the save is done and its events are handled, after this returns:
  // the page shows and keeps what it wrote, not what they still say.
  for (auto field : {&Model::startWithSystem, &Model::runAsService})
    model_.*field = read_.*field = applied_.*field;
  // Setting model and copy to the same value matters: if the host still reports the old nickname,
  // the page shows the new one and the next Apply does not see a false difference.
  model_.nickname = read_.nickname = applied_.nickname;
  UpdateData(false);
  return CNVSPropertyPage::OnApply();
}

// ReadModel sets the copy to the old stored values, and model_ then gets the edits back from
// applied_. If startHidden was 0 and the user chose 1, read_ holds 0 and model_ holds 1, so the
// next Apply writes it again. The current model_ cannot serve here, since OnApply has already read
// it anew.
void CQLMSystemSetGeneralPage::OnSaveFailed() {
  ReadModel();
  model_ = applied_;
  UpdateData(false);
  // The login record is saved apart from the store and already holds the
  // edit; the stored setting tells whether the choice still needs writing.
  QLMFunction::GetAppSetting(core(), AppKey::KSDefaultLogin, read_.defaultLogin);
}

// Compares the model with the copy field by field and leaves both unchanged; OnApply refreshes the
// copy afterwards.
void CQLMSystemSetGeneralPage::WriteModel() {
  qlm::IAppCore* core = this->core();
  if (services().settingStore() == nullptr || core == nullptr) return;
  const Model& m = model_;
  const Model& r = read_;
  // A change in either flag writes both, because the start-up mode combines them in one text.
  if (m.startWithSystem != r.startWithSystem || m.runAsService != r.runAsService)
    WriteStartupMode();
  if (m.defaultLogin != r.defaultLogin) {
    // The choice is kept in two places, the application setting and the user's login record.
    // OnSaveFailed later relies on the setting to tell whether the choice was stored.
    QLMFunction::SetAppSetting(core, AppKey::KSDefaultLogin, m.defaultLogin);
    WriteDefaultLogin();
  }
  WriteFlag(core, true, AppKey::KSAutoHideRun, m.startHidden, r.startHidden);
  WriteFlag(core, false, UserKey::KSAutoLockRun, m.lockAtStart, r.lockAtStart);
  // The unlock password has its own storing function instead of WriteText, but the same rule
  // holds: only a changed one is stored.
  if (m.unlockPassword != r.unlockPassword)
    dialogs::StoreUnlockPassword(services(), m.unlockPassword);
  WriteFlag(core, false, UserKey::KSAutoReply, m.autoReply, r.autoReply);
  WriteText(core, UserKey::KSAutoReplyContent, m.autoReplyText, r.autoReplyText);
  WriteFlag(core, false, UserKey::KSSettingLock, m.settingLock, r.settingLock);
  WriteFlag(core, false, UserKey::KSSettingAppExitLock, m.lockOnExit, r.lockOnExit);
  WriteText(core, UserKey::KSSettingUnlockPwd, m.settingUnlockPassword, r.settingUnlockPassword);
  if (m.nickname != r.nickname) {
    QLMFunction::SetUserSetting(core, UserKey::KSNickBuffer, m.nickname);
    // The nickname is put in the user settings and also announced to the host. The event carries
    // the address of the model's own text, so model_.nickname must not change during the call.
    QLMFunction::NotifyEvent(core, qlm::kEventNicknameChanged, 0,
                             reinterpret_cast<std::intptr_t>(m.nickname.c_str()), qlm::kEventFlag);
  }
  // No control here shows this folder. It differs when OnInitDialog filled in the default over an
  // empty setting, and is then stored.
  WriteText(core, UserKey::KSFileSavePath, m.fileSavePath, r.fileSavePath);
}

// Changes only the record of the user now logged in. Without a loaded list or such a record it
// returns without saving.
void CQLMSystemSetGeneralPage::WriteDefaultLogin() const {
  CQLMLoginUserLoader records;
  if (!records.LoadUsers()) return;
  CQLMLoginUserLoader::LoginUser* record = FindOwnRecord(records, core());
  if (record == nullptr) return;
  if (model_.defaultLogin != 0) {
    // Both flags are set because ReadDefaultLogin reports 1 only when it finds both.
    record->autoLogin = true;
    record->keepLogin = true;
  } else {
    // Switching automatic login off keeps the saved login itself.
    record->autoLogin = false;
  }
  records.SaveUsers();
}

// UpdateData takes all exchanged controls, so a nickname being typed reaches the model as well.
void CQLMSystemSetGeneralPage::OnStartWithSystemClicked() {
  SetModified();
  UpdateData(true);
}

// Ticking the box without an unlock password leads to the dialog where one can be set; cancelling
// it removes the tick and leaves the page unmarked. OK with the password still empty is accepted
// here, and Validate stops it at Apply.
void CQLMSystemSetGeneralPage::OnLockAtStartClicked() {
  // Taking the controls first also keeps other edits: the UpdateData(false) after a cancel
  // rewrites all exchanged controls from the model and would otherwise replace a freshly typed
  // nickname.
  UpdateData(true);
  if (model_.lockAtStart != 0 && model_.unlockPassword.empty()) {
    ShowInformation(GetWindow(), "Notify_No_Unlock_Password", "Notify");
    if (!RunLockReplyDialog(false)) {
      model_.lockAtStart = 0;
      UpdateData(false);
      return;
    }
  }
  SetModified();
}

// Opened by its own button, the dialog marks the page only for values that really changed.
void CQLMSystemSetGeneralPage::OnLockReplyClicked() { RunLockReplyDialog(true); }

// The dialog gets copies of three model values, and the model takes them back only after OK.
// Nothing is stored here; WriteModel does that on Apply.
bool CQLMSystemSetGeneralPage::RunLockReplyDialog(bool markEach) {
  CRepsonsionDlg dialog(GetWindow(), 1, services());
  CRepsonsionDlg::Fields& fields = dialog.fields();
  fields.autoReplyText = model_.autoReplyText;
  fields.unlockPassword = model_.unlockPassword;
  fields.autoReply = model_.autoReply;
  if (dialog.DoModal() != ui::kResultOk) return false;
  // Generic because it serves both texts and the integer flag. With markEach false the values are
  // still taken, and the caller marks the page itself.
  auto take = [&](auto& target, const auto& value) {
    if (target == value) return;
    target = value;
    if (markEach) SetModified();
  };
  take(model_.autoReplyText, fields.autoReplyText);
  take(model_.unlockPassword, fields.unlockPassword);
  take(model_.autoReply, fields.autoReply);
  return true;
}

void CQLMSystemSetGeneralPage::OnAccountLinkClicked() {
  QLMFunction::OpenWebBrowser(QLMFunction::GetDefineLink("Link_Account_Setting", 0));
}
