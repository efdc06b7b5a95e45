/*
 * Edits a list of user ids so that a change reaches the screen after the derived dialog's store
 * has taken it. Typed and picked ids both go through AddIds, while OnRemove builds its own new
 * list; each hands the whole new list to a store hook and, on nullptr, moves it into ids_ and
 * redraws. A refusal reloads ids_ instead. rowIds_ ties rows to indexes in ids_, so a change of
 * ids_ must be followed by ShowIds.
 */
#include "contacts/user_list_dlg.h"

#include <algorithm>

#include "contacts/contact_label.h"
#include "contacts/select_friend_dlg.h"
#include "contacts/user_ids.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/typed_user_id.h"
#include "ui/data_exchange.h"
#include "ui/edit.h"
#include "ui/list_box.h"
#include "ui/runtime.h"

namespace {

constexpr int kEntryId = 1066;
constexpr int kAddId = 1071;
constexpr int kSelectFromContactsId = 1052;
constexpr int kRemoveId = 1053;

bool Holds(const std::vector<std::wstring>& ids, const std::wstring& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

CUserListDlg::CUserListDlg(const Layout& layout, qlm::IAppCore* core, NativeWindow parent)
    : CNVDialog(layout.templateId, parent), layout_(layout), core_(core) {
  OnClicked(kAddId, [this] { OnAdd(); });
  OnClicked(kSelectFromContactsId, [this] { OnSelectFromContacts(); });
  OnClicked(kRemoveId, [this] { OnRemove(); });
  OnSelectionChanged(layout_.listId, [this] { EnableRemove(); });
}

CUserListDlg::~CUserListDlg() = default;

bool CUserListDlg::OnInitDialog() {
  CNVDialog::OnInitDialog();
  // Loaded here and not in the constructor, where the derived dialog's LoadIds cannot be reached
  // yet.
  ids_ = LoadIds();
  ShowIds();
  GetItem(kEntryId).SetFocus();
  if (QLMFunction::GetQLMMode() != 0) {
    ui::Control select = GetItem(kSelectFromContactsId);
    select.Enable(false);
    select.Hide();
  }
  EnableRemove();
  UpdateData(false);
  return false;
}

void CUserListDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kEntryId, entry_);
}

bool CUserListDlg::OnKeyReturn() {
  if (GetItem(kEntryId).HasFocus()) return SendCommand(kAddId);
  return CNVDialog::OnKeyReturn();
}

void CUserListDlg::OnAdd() {
  UpdateData(true);
  if (!GetItem(kEntryId).IsValid()) return;
  const std::wstring id = nvcommon::TrimTypedUserId(entry_);
  const char* refusal = id.empty()                            ? "Input_Valid_UID"
                        : id.find(L',') != std::wstring::npos ? "Input_UID_No_Comma"
                        : Holds(ids_, id)                     ? layout_.alreadyListedKey
                                                              : nullptr;
  if (refusal != nullptr) {
    Message(refusal);
    SelectEntryText();
    return;
  }
  // False means a refusal that has already been shown, so the typed text stays for correction.
  // AddIds answers true even when it found nothing to add.
  if (!AddIds({id})) {
    SelectEntryText();
    return;
  }
  entry_.clear();
  UpdateData(false);
}

void CUserListDlg::OnSelectFromContacts() {
  CSelectFriendDlg picker(core_, GetWindow());
  if (picker.DoModal() != ui::kResultOk) return;
  AddIds(picker.result());
}

void CUserListDlg::OnRemove() {
  const std::vector<int> rows = ui::ListBox(FindWidget(layout_.listId)).GetSelItems();
  if (rows.empty()) return;
  // The selected rows themselves: two ids can share a label.
  std::vector<bool> drop(ids_.size(), false);
  // With rowIds_ {1, 0}, selecting row 0 marks ids_[1]. Nothing is erased while marking, so the
  // indexes stay valid, and the split below keeps the list order.
  for (int row : rows) drop[rowIds_[static_cast<std::size_t>(row)]] = true;
  Ids removed;
  Ids result;
  for (std::size_t i = 0; i < ids_.size(); ++i) (drop[i] ? removed : result).push_back(ids_[i]);
  if (const char* refusal = StoreRemoved(removed, result)) {
    Refused(refusal);
    return;
  }
  ids_ = std::move(result);
  ShowIds();
}

void CUserListDlg::EnableRemove() {
  GetItem(kRemoveId).Enable(ui::ListBox(FindWidget(layout_.listId)).GetSelCount() > 0);
}

bool CUserListDlg::AddIds(const Ids& candidates) {
  Ids added;
  for (const std::wstring& id : candidates) {
    // Picked ids that cannot be stored, are listed already or repeat within the candidates are
    // dropped without a message; a typed id has had its own checks in OnAdd.
    if (contacts::IsStorableUserId(id) && !Holds(ids_, id) && !Holds(added, id))
      added.push_back(id);
  }
  if (added.empty()) return true;
  Ids result = ids_;
  result.insert(result.end(), added.begin(), added.end());
  if (const char* refusal = StoreAdded(added, result)) {
    Refused(refusal);
    return false;
  }
  ids_ = std::move(result);
  ShowIds();
  return true;
}

void CUserListDlg::Refused(const char* key) {
  Message(key);
  ids_ = LoadIds();
  ShowIds();
}

void CUserListDlg::ShowIds() {
  ui::ListBox list(FindWidget(layout_.listId));
  list.ResetContent();
  rowIds_.clear();
  for (std::size_t index = 0; index < ids_.size(); ++index) {
    const int row = list.AddString(contacts::ContactLabel(core_, ids_[index]));
    // An id whose row could not be added stays in ids_, so the next change still stores it.
    if (row < 0) continue;
    list.SetItemData(row, contacts::UserIdNumber(ids_[index]));
    // AddString answers where the row landed, which need not be the end. If index 0 is at row 0
    // and index 1 then lands at row 0 too, rowIds_ goes from {0} to {1, 0}, shifting as the rows
    // did.
    rowIds_.insert(rowIds_.begin() + row, index);
  }
}

void CUserListDlg::Message(const char* key) {
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString(key),
                 QLMFunction::GetDefineString("Norvo"), ui::kIconInformation | ui::kButtonsOk);
}

void CUserListDlg::SelectEntryText() {
  ui::Edit entry = GetItem<ui::Edit>(kEntryId);
  entry.SelectAll();
  entry.SetFocus();
}
