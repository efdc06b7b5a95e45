/*
 * Lets the user pick a transfer type and a receive folder, and writes them to the user settings
 * when the sheet applies. ReadModel fills model_ and read_ alike; clicks, typing and the folder
 * dialog then change only the controls and model_, and OnApply writes the fields in which the two
 * differ. The folder travels through UpdateData, while the type is kept up to date by its click
 * handler. After a failed save, OnSaveFailed takes read_ from the store again, so the edits count
 * as differences once more.
 */
#include "settings_window/file_page.h"

#include "nvcommon/browse_folder.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/find_service.h"
#include "qlm/services.h"
#include "qlm/setting.h"
#include "ui/control.h"
#include "ui/data_exchange.h"

namespace {

constexpr int kTemplateId = 112;
// The radio of transfer type N is kFirstTypeId + N.
constexpr int kFirstTypeId = 1044;
constexpr int kTypeCount = 3;
constexpr int kFriendsTypeId = 1045;
constexpr int kSaveFolderId = 1047;
constexpr int kBrowseId = 1048;

}  // namespace

CQLMSystemSetFilePage::CQLMSystemSetFilePage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  OnTextChanged(kSaveFolderId, [this] { SetModified(); });
  // The radios 1044, 1045 and 1046 report types 0, 1 and 2; type is captured by value because the
  // loop variable is gone when a click arrives.
  for (int type = 0; type < kTypeCount; ++type)
    OnClicked(kFirstTypeId + type, [this, type] { OnTypeClicked(type); });
  OnClicked(kBrowseId, [this] { OnBrowseClicked(); });
}

CQLMSystemSetFilePage::~CQLMSystemSetFilePage() = default;

bool CQLMSystemSetFilePage::HasSettingService() const {
  return qlm::FindHostService<qlm::IQLMSetting>(core(), qlm::kServiceSetting) != nullptr;
}

bool CQLMSystemSetFilePage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  ReadModel();
  const bool knownType = model_.transferType >= 0 && model_.transferType < kTypeCount;
  // Index -1 leaves the group without a tick. A stored 5, say, stays in both model_ and read_, so
  // Apply leaves it alone until the user clicks a type.
  GetRadioGroup(kFirstTypeId).SetCheckedIndex(knownType ? model_.transferType : -1);
  if (ui::Control friends = GetItem(kFriendsTypeId);
      QLMFunction::GetQLMMode() != 0 && friends.IsValid()) {
    friends.Enable(false);
    friends.Hide();
  }
  if (model_.saveFolder.empty()) {
    // The copy stays empty, so the next Apply stores the folder.
    QLMFunction::GetUserDefaultFileRecvDirectory(core(), model_.saveFolder, 1);
  }
  for (int id : {kFirstTypeId, kFirstTypeId + 2, kFriendsTypeId}) EnableSettingControl(id, true);
  // The controls are filled last, once the default folder has been put in the model.
  UpdateData(false);
  return true;
}

void CQLMSystemSetFilePage::ReadModel() {
  if (!HasSettingService()) return;
  QLMFunction::GetUserSetting(core(), UserKey::KSFileTransferType, model_.transferType);
  QLMFunction::GetUserSetting(core(), UserKey::KSFileSavePath, model_.saveFolder);
  // The copy is taken here, before OnInitDialog fills in a default folder, which is what makes
  // that default differ from it.
  read_ = model_;
}

// ReadModel would overwrite the user's edits in model_, so it runs inside ReadCopyOnly, which puts
// them back and lets only read_ change.
void CQLMSystemSetFilePage::OnSaveFailed() {
  ReadCopyOnly(model_, [this] { ReadModel(); });
}

void CQLMSystemSetFilePage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  exchange.Text(kSaveFolderId, model_.saveFolder);
}

void CQLMSystemSetFilePage::OnTypeClicked(int type) {
  SetModified();
  model_.transferType = type;
}

void CQLMSystemSetFilePage::OnBrowseClicked() {
  // The chooser opens at the folder shown, typed or not.
  UpdateData(true);
  // The dialog works on a copy, so cancelling it leaves the model as it was.
  std::wstring chosen = model_.saveFolder;
  if (!QLMFunction::BrowseFolder(GetWindow(), QLMFunction::GetDefineString("Setting_Select_Folder"),
                                 chosen))
    return;
  if (chosen == model_.saveFolder) return;
  SetModified();
  model_.saveFolder = chosen;
  // The edit box must receive the folder too: OnApply reads the box back into the model and would
  // otherwise restore the old text.
  GetItem(kSaveFolderId).SetText(chosen);
}

bool CQLMSystemSetFilePage::OnApply() {
  UpdateData(true);
  if (HasSettingService()) {
    // A page can be marked modified without a difference: clicking type 2 and then 0 again, with 0
    // read, writes nothing.
    if (model_.transferType != read_.transferType) {
      QLMFunction::SetUserSetting(core(), UserKey::KSFileTransferType, model_.transferType);
      // The copy moves on before the sheet has saved; should that save fail, OnSaveFailed brings
      // it back to the stored value.
      read_.transferType = model_.transferType;
    }
    if (model_.saveFolder != read_.saveFolder) {
      QLMFunction::SetUserSetting(core(), UserKey::KSFileSavePath, model_.saveFolder);
      read_.saveFolder = model_.saveFolder;
    }
  }
  return CNVSPropertyPage::OnApply();
}
