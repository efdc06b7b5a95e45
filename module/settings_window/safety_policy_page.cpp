#include "settings_window/safety_policy_page.h"

#include <algorithm>

#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "contacts/black_list_set_dlg.h"
#include "contacts/contact_label.h"
#include "contacts/select_friend_dlg.h"
#include "contacts/user_ids.h"
#include "contacts/white_list_set_dlg.h"
#include "dialogs/lock_setting_dlg.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/find_service.h"
#include "qlm/services.h"
#include "qlm/setting.h"
#include "ui/control.h"
#include "ui/data_exchange.h"
#include "ui/edit.h"
#include "ui/list_box.h"
#include "ui/runtime.h"

namespace {

constexpr int kTemplateId = 111;
constexpr int kAllowVisitId = 1035;
constexpr int kRandomId = 1036;
constexpr int kFixedId = 1037;
constexpr int kSettingLockId = 1038;
constexpr int kPasswordId = 1039;
constexpr int kOnlyListedId = 1040;
constexpr int kWhiteListId = 1041;
constexpr int kAddUsersId = 1042;
constexpr int kRemoveUsersId = 1043;
constexpr int kChangeSettingPasswordId = 1044;
constexpr int kConfirmId = 1045;
constexpr int kAllowFriendsId = 1050;
constexpr int kLockOnExitId = 1068;
constexpr int kBlackListId = 1071;
constexpr int kWhiteListDialogId = 1072;
constexpr int kPasswordHintId = 1124;

// Stands in both password fields for a stored digest. Validate refuses a typed password that
// contains it, so the placeholder itself can never be hashed and stored.
constexpr wchar_t kPlaceholder[] = L"******";
// Both limits are inclusive and count wchar_t units: 6 and 24 pass, 5 and 25 are refused.
constexpr std::size_t kVisitPasswordMin = 6;
constexpr std::size_t kVisitPasswordMax = 24;

bool IsChecked(const ui::Dialog& page, int id) {
  return page.GetItem<ui::CheckBox>(id).IsChecked();
}

// The copy moves along with the store, so a second Apply without further edits writes nothing.
void WriteInt(qlm::IAppCore* core, int id, int value, int& copy) {
  if (value == copy) return;
  QLMFunction::SetUserSetting(core, id, value);
  copy = value;
}

void WriteText(qlm::IAppCore* core, int id, const std::wstring& value, std::wstring& copy) {
  if (value == copy) return;
  QLMFunction::SetUserSetting(core, id, value);
  copy = value;
}

}  // namespace

CQLMSystemSetSafetyPolicyPage::CQLMSystemSetSafetyPolicyPage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  // These two ticks decide which other controls are usable. They enter model_ in Validate, not
  // here.
  for (int id : {kAllowVisitId, kOnlyListedId}) {
    OnClicked(id, [this] {
      SetModified();
      EnableVisitControls();
    });
  }
  for (int id : {kRandomId, kFixedId}) OnClicked(id, [this] { OnVisitTypeClicked(); });
  OnClicked(kAddUsersId, [this] { OnAddUsers(); });
  OnClicked(kRemoveUsersId, [this] { OnRemoveUsers(); });
  OnTextChanged(kPasswordId, [this] { OnPasswordChanged(); });
  // With everything selected, typing replaces the six asterisks. Typing after them would give a
  // text like "******abc", which Validate refuses.
  for (int id : {kPasswordId, kConfirmId})
    OnFocusGained(id, [this, id] { GetItem<ui::Edit>(id).SelectAll(); });
  for (int id : {kAllowFriendsId, kLockOnExitId}) OnClicked(id, [this] { SetModified(); });
  OnClicked(kBlackListId, [this] { OnBlackList(); });
  OnClicked(kWhiteListDialogId, [this] { OnWhiteListDialog(); });
  OnClicked(kSettingLockId, [this] { OnSettingLockClicked(); });
  OnClicked(kChangeSettingPasswordId, [this] { OnChangeSettingPassword(); });
}

// A password typed but never applied is wiped here, when the page goes.
CQLMSystemSetSafetyPolicyPage::~CQLMSystemSetSafetyPolicyPage() { ForgetTypedPassword(); }

bool CQLMSystemSetSafetyPolicyPage::HasStore() const {
  return qlm::FindHostService<qlm::IQLMSetting>(core(), qlm::kServiceSetting) != nullptr;
}

bool CQLMSystemSetSafetyPolicyPage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  for (int id : {kPasswordId, kConfirmId})
    GetItem<ui::Edit>(id).SetLimitText(static_cast<int>(kVisitPasswordMax));
  EnableSettingControl(kSettingLockId, true);
  ReadModel();
  ShowWhiteList();
  GetItem<ui::CheckBox>(kRandomId).SetCheck(model_.visitType == 0 ? 1 : 0);
  GetItem<ui::CheckBox>(kFixedId).SetCheck(model_.visitType != 0 ? 1 : 0);
  GetItem<ui::CheckBox>(kAllowVisitId).SetCheck(model_.allowVisit != 0 ? 1 : 0);
  GetItem<ui::CheckBox>(kOnlyListedId).SetCheck(model_.onlyListed != 0 ? 1 : 0);
  EnableVisitControls();
  EnableSettingControl(kLockOnExitId, model_.settingLock != 0);
  if (QLMFunction::GetQLMMode() != 0) {
    ui::Control friends = GetItem(kAllowFriendsId);
    friends.Enable(false);
    friends.Hide();
  }
  if (!model_.visitPassword.empty()) {
    typedPassword_ = kPlaceholder;
    typedConfirm_ = kPlaceholder;
  }
  UpdateData(false);
  return true;
}

// The ticks 1035, 1036, 1037 and 1040 are left out, so UpdateData(true) alone does not bring them
// into model_: OnVisitTypeClicked sets the type, Validate the other two.
void CQLMSystemSetSafetyPolicyPage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  exchange.Check(kSettingLockId, model_.settingLock);
  exchange.Check(kLockOnExitId, model_.lockOnExit);
  exchange.Check(kAllowFriendsId, model_.allowFriends);
  exchange.Text(kPasswordId, typedPassword_);
  exchange.Text(kConfirmId, typedConfirm_);
}

void CQLMSystemSetSafetyPolicyPage::ReadModel() {
  // Without a store both copies keep what they held.
  if (!HasStore()) return;
  Model read;
  QLMFunction::GetUserSetting(core(), UserKey::KSAllowVisit, read.allowVisit);
  QLMFunction::GetUserSetting(core(), UserKey::KSAllowVisitType, read.visitType);
  QLMFunction::GetUserSetting(core(), UserKey::KSVisitPassword, read.visitPassword);
  QLMFunction::GetUserSetting(core(), UserKey::KSSpecifyUserVisit, read.onlyListed);
  std::wstring list;
  QLMFunction::GetUserSetting(core(), UserKey::KSSpecifyUserList, list);
  read.whiteList = contacts::SplitWhiteList(list);
  QLMFunction::GetUserSetting(core(), UserKey::KSAllowFriendsVisit, read.allowFriends);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingLock, read.settingLock);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingAppExitLock, read.lockOnExit);
  QLMFunction::GetUserSetting(core(), UserKey::KSSettingUnlockPwd, read.settingUnlockPassword);
  // A lock without a password could never be undone.
  if (read.settingUnlockPassword.empty()) read.settingLock = 0;
  // The two start equal, so an Apply without edits has nothing to write but the white list.
  model_ = read;
  read_ = read;
}

void CQLMSystemSetSafetyPolicyPage::OnSaveFailed() {
  ReadCopyOnly(model_, [this] { ReadModel(); });
}

void CQLMSystemSetSafetyPolicyPage::ShowWhiteList() {
  ui::ListBox list(FindWidget(kWhiteListId));
  list.ResetContent();
  rowIds_.clear();
  for (std::size_t index = 0; index < model_.whiteList.size(); ++index) {
    const std::wstring& id = model_.whiteList[index];
    const int row = list.AddString(contacts::ContactLabel(core(), id));
    // A row the list did not take gets no entry, which keeps rowIds_ as long as the list itself.
    if (row < 0) continue;
    list.SetItemData(row, contacts::UserIdNumber(id));
    // The list decides where a label goes, so the entry is inserted at the same row and later ones
    // shift as the rows do. If index 0 sits in row 0 and index 1 is then also placed in row 0,
    // rowIds_ becomes {1, 0}.
    rowIds_.insert(rowIds_.begin() + row, index);
  }
}

// One rule for the page's opening and every click, so a control is never
// left enabled for an option that is off.
void CQLMSystemSetSafetyPolicyPage::EnableVisitControls() {
  const bool allow = IsChecked(*this, kAllowVisitId);
  // Unticking 1035 disables the password fields but leaves the tick of 1037, so ticking 1035 again
  // brings them back as they were.
  const bool fixed = allow && IsChecked(*this, kFixedId);
  EnableSettingControl(kRandomId, allow);
  EnableSettingControl(kFixedId, allow);
  for (int id : {kPasswordId, kConfirmId, kPasswordHintId}) EnableSettingControl(id, fixed);
  GetItem(kOnlyListedId).Enable(allow);
  const bool listed = allow && IsChecked(*this, kOnlyListedId);
  for (int id : {kAddUsersId, kRemoveUsersId, kWhiteListId, kWhiteListDialogId})
    GetItem(id).Enable(listed);
}

void CQLMSystemSetSafetyPolicyPage::OnVisitTypeClicked() {
  SetModified();
  // Validate and OnApply rely on this value and do not read the two buttons again.
  model_.visitType = IsChecked(*this, kFixedId) ? 1 : 0;
  EnableVisitControls();
}

void CQLMSystemSetSafetyPolicyPage::OnAddUsers() {
  CSelectFriendDlg picker(core(), GetWindow());
  if (picker.DoModal() != ui::kResultOk) return;
  // The additions go into a copy, so a list that grows too long is refused as a whole and model_
  // stays as it was.
  std::vector<std::wstring> list = model_.whiteList;
  for (const std::wstring& id : picker.result()) {
    // Ids that cannot be stored, and those already listed, are passed over without a message.
    if (!contacts::IsStorableUserId(id)) continue;
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  }
  if (!contacts::JoinWhiteList(list, kMaxWhiteListChars)) {
    Notify("Error_White_List_Too_Long");
    return;
  }
  model_.whiteList = std::move(list);
  ShowWhiteList();
  if (!picker.result().empty()) SetModified();
}

void CQLMSystemSetSafetyPolicyPage::OnRemoveUsers() {
  const std::vector<int> rows = ui::ListBox(FindWidget(kWhiteListId)).GetSelItems();
  if (rows.empty()) return;
  // The selected rows themselves: two ids can share a label.
  std::vector<bool> drop(model_.whiteList.size(), false);
  // Selected rows are list positions and need rowIds_ to become model indices: with rowIds_ {1,
  // 0}, selecting row 0 drops entry 1.
  for (int row : rows) drop[rowIds_[static_cast<std::size_t>(row)]] = true;
  std::vector<std::wstring> kept;
  for (std::size_t i = 0; i < model_.whiteList.size(); ++i) {
    if (!drop[i]) kept.push_back(model_.whiteList[i]);
  }
  model_.whiteList = std::move(kept);
  ShowWhiteList();
  SetModified();
}

void CQLMSystemSetSafetyPolicyPage::OnPasswordChanged() {
  UpdateData(true);
  // Comparing with the placeholder keeps the page's own filling of the field from counting as an
  // edit. Once set, the flag stays until Apply stores the password, so typing the asterisks back
  // is still checked, and refused.
  if (typedPassword_ != kPlaceholder) passwordEdited_ = true;
  SetModified();
}

void CQLMSystemSetSafetyPolicyPage::OnBlackList() {
  CBlackListSetDlg dialog(core(), GetWindow());
  dialog.DoModal();
}

void CQLMSystemSetSafetyPolicyPage::OnWhiteListDialog() {
  // The dialog edits the list as the page shows it (picked contacts not
  // applied yet included); its changes are the page's, applied with them
  // or dropped by Cancel.
  CWhiteListSetDlg dialog(core(), GetWindow(), model_.whiteList);
  dialog.DoModal();
  if (dialog.ids() == model_.whiteList) return;
  model_.whiteList = dialog.ids();
  ShowWhiteList();
  SetModified();
}

void CQLMSystemSetSafetyPolicyPage::OnSettingLockClicked() {
  UpdateData(true);
  if (model_.settingLock != 0) {
    if (model_.settingUnlockPassword.empty()) {
      // The lock needs the settings password (not the unlock password):
      // said so, then its dialog.
      Notify("Notify_No_Setting_Password");
      if (!RunSettingPasswordDialog()) {
        model_.settingLock = 0;
        UpdateData(false);
        return;
      }
    }
    EnableSettingControl(kLockOnExitId, true);
  } else {
    EnableSettingControl(kLockOnExitId, false);
  }
  SetModified();
}

void CQLMSystemSetSafetyPolicyPage::OnChangeSettingPassword() { RunSettingPasswordDialog(); }

bool CQLMSystemSetSafetyPolicyPage::RunSettingPasswordDialog() {
  CLockSettingDlg dialog(GetWindow(), services());
  // The dialog starts from the password in model_, which may be one not yet applied. A new one is
  // kept there too and is stored at Apply.
  dialog.password() = model_.settingUnlockPassword;
  if (dialog.DoModal() != ui::kResultOk) return false;
  if (dialog.password() != model_.settingUnlockPassword) {
    model_.settingUnlockPassword = dialog.password();
    SetModified();
  }
  return true;
}

// Besides checking, this completes model_: it takes over two ticks and replaces the digest. After
// a refusal the caller must not write the model.
bool CQLMSystemSetSafetyPolicyPage::Validate() {
  model_.allowVisit = IsChecked(*this, kAllowVisitId) ? 1 : 0;
  model_.onlyListed = IsChecked(*this, kOnlyListedId) ? 1 : 0;
  const bool fixed = model_.allowVisit == 1 && model_.visitType == 1;
  // An untouched field holds the placeholder, not a password, so the stored digest is then kept as
  // it is.
  if (fixed && passwordEdited_) {
    const std::wstring& typed = typedPassword_;
    const char* refusal = nullptr;
    // The first failing test picks the message: "abc" with an empty confirmation asks for the
    // confirmation, "abc" typed twice is too short.
    if (typed != typedConfirm_) {
      refusal = "Error_Visit_Pwd_Must_Confirm";
    } else if (typed.empty()) {
      refusal = "Error_Visit_Pwd_Empty";
    } else if (typed.size() < kVisitPasswordMin) {
      refusal = "Error_Visit_Pwd_Short";
    } else if (typed.size() > kVisitPasswordMax) {
      refusal = "Error_Visit_Pwd_Long";
    } else if (typed.find(kPlaceholder) != std::wstring::npos) {
      refusal = "Password_Char_Unvalid";
    }
    if (refusal != nullptr) {
      Notify(refusal);
      return false;
    }
    std::string utf8 = CStrConv::unicode_2_utf8(typed);
    // If the white list test below still refuses, passwordEdited_ remains set and the next Apply
    // hashes the typed text again.
    QLMFunction::GetMd5String32(utf8, model_.visitPassword);
    // The UTF-8 text is a second clear copy of the password and is not needed once the digest
    // exists.
    common::SecureWipe(utf8);
  } else if (fixed && model_.visitPassword.empty()) {
    // Else visits would be authorised by an empty password.
    Notify("Error_Visit_Pwd_Empty");
    return false;
  }
  // Allowing listed users alone with nobody listed would admit no one. With visits off an empty
  // list is accepted.
  if (model_.onlyListed == 1 && model_.whiteList.empty() && model_.allowVisit == 1) {
    Notify("Error_Visit_No_Access");
    return false;
  }
  return true;
}

bool CQLMSystemSetSafetyPolicyPage::OnApply() {
  UpdateData(true);
  if (!Validate()) return false;
  WriteModel();
  // The same condition under which Validate hashed the text. A password typed before switching to
  // random is not stored, so it stays pending with its flag.
  if (passwordEdited_ && model_.allowVisit == 1 && model_.visitType == 1) {
    // Stored now: the fields stand for it as when the page opens.
    ForgetTypedPassword();
    typedPassword_ = kPlaceholder;
    typedConfirm_ = kPlaceholder;
    passwordEdited_ = false;
    UpdateData(false);
  }
  return CNVSPropertyPage::OnApply();
}

void CQLMSystemSetSafetyPolicyPage::WriteModel() {
  if (!HasStore()) return;
  qlm::IAppCore* core = this->core();
  const Model& m = model_;
  // A reference, so the write helpers bring read_ itself up to date.
  Model& r = read_;
  WriteInt(core, UserKey::KSAllowVisit, m.allowVisit, r.allowVisit);
  WriteInt(core, UserKey::KSAllowVisitType, m.visitType, r.visitType);
  WriteText(core, UserKey::KSVisitPassword, m.visitPassword, r.visitPassword);
  WriteInt(core, UserKey::KSSpecifyUserVisit, m.onlyListed, r.onlyListed);
  // Never cut: the add that would pass the limit was refused.
  QLMFunction::SetUserSetting(core, UserKey::KSSpecifyUserList,
                              contacts::JoinWhiteList(m.whiteList, std::wstring::npos).value());
  r.whiteList = m.whiteList;
  WriteInt(core, UserKey::KSAllowFriendsVisit, m.allowFriends, r.allowFriends);
  WriteInt(core, UserKey::KSSettingLock, m.settingLock, r.settingLock);
  WriteInt(core, UserKey::KSSettingAppExitLock, m.lockOnExit, r.lockOnExit);
  WriteText(core, UserKey::KSSettingUnlockPwd, m.settingUnlockPassword, r.settingUnlockPassword);
}

void CQLMSystemSetSafetyPolicyPage::ForgetTypedPassword() {
  common::SecureWipe(typedPassword_);
  common::SecureWipe(typedConfirm_);
}

void CQLMSystemSetSafetyPolicyPage::Notify(const char* key) {
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString(key),
                 QLMFunction::GetDefineString("Notify"), ui::kIconInformation | ui::kButtonsOk);
}
