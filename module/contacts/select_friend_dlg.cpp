/*
 * Collects the selectable friends in entries_ and projects those that match the filter onto the
 * check list, with shown_ mapping each row to its entry. While a row is shown its tick lives in
 * the widget, so KeepChecks copies the ticks back before a toggle, a new filter or OK uses them.
 */
#include "contacts/select_friend_dlg.h"

#include <QString>
#include <algorithm>

#include "contacts/contact_label.h"
#include "contacts/user_ids.h"
#include "nvcommon/qlm_function.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

namespace {

constexpr int kTemplateId = 115;
constexpr int kSelectAllId = 1055;
constexpr int kListId = 1058;
constexpr int kFilterId = 1060;

bool Matches(const std::wstring& label, const std::wstring& filter) {
  return filter.empty() || QString::fromStdWString(label).contains(QString::fromStdWString(filter),
                                                                   Qt::CaseInsensitive);
}

}  // namespace

CSelectFriendDlg::CSelectFriendDlg(qlm::IAppCore* core, NativeWindow parent)
    : CNVDialog(kTemplateId, parent), core_(core) {
  OnClicked(kSelectAllId, [this] { OnToggleAll(); });
  OnTextChanged(kFilterId, [this] { OnFilterChanged(); });
}

CSelectFriendDlg::~CSelectFriendDlg() = default;

bool CSelectFriendDlg::OnInitDialog() {
  CNVDialog::OnInitDialog();
  ui::CheckList(FindWidget(kListId)).ResetContent();
  entries_.clear();
  for (nvunit::Contact& contact : contacts::ContactsOfTree(core_)) {
    if (QLMFunction::InLocalBlockList(core_, contact.uid)) continue;
    if (!QLMFunction::IsFriendShip(contact.relation1, contact.relation2)) continue;
    // The label must be built first, because the next line moves the contact away.
    std::wstring label = contacts::PickerLabel(contact);
    entries_.push_back({std::move(contact), std::move(label), false});
  }
  ShowEntries();
  return true;
}

void CSelectFriendDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Check(kSelectAllId, selectAll_);
  exchange.Text(kFilterId, filter_);
}

void CSelectFriendDlg::OnToggleAll() {
  KeepChecks();
  // One clear row is enough to tick them all: with ticks on, off, on the first press sets all
  // three and a second press clears them. With no rows shown this is false and nothing changes.
  const bool anyClear = std::any_of(shown_.begin(), shown_.end(),
                                    [this](std::size_t entry) { return !entries_[entry].checked; });
  ui::CheckList list(FindWidget(kListId));
  for (std::size_t row = 0; row < shown_.size(); ++row) {
    entries_[shown_[row]].checked = anyClear;
    list.SetCheck(static_cast<int>(row), anyClear);
  }
}

void CSelectFriendDlg::OnFilterChanged() {
  // Must run before ShowEntries empties the list, or ticks set since the last rebuild would be
  // lost.
  KeepChecks();
  filter_ = GetItem(kFilterId).GetText();
  ShowEntries();
}

void CSelectFriendDlg::OnOK() {
  KeepChecks();
  result_.clear();
  // Walks entries_ and not shown_, so ticked entries that the filter hides are returned too.
  for (const Entry& entry : entries_) {
    if (entry.checked) result_.push_back(entry.contact.uid);
  }
  EndDialog(ui::kResultOk);
}

void CSelectFriendDlg::KeepChecks() {
  ui::CheckList list(FindWidget(kListId));
  for (std::size_t row = 0; row < shown_.size(); ++row)
    entries_[shown_[row]].checked = list.GetCheck(static_cast<int>(row)) == 1;
}

void CSelectFriendDlg::ShowEntries() {
  ui::CheckList list(FindWidget(kListId));
  list.ResetContent();
  shown_.clear();
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const Entry& entry = entries_[index];
    if (!Matches(entry.label, filter_)) continue;
    const int row = list.AddString(entry.label);
    if (row < 0) continue;
    list.SetItemData(row, contacts::UserIdNumber(entry.contact.uid));
    list.SetCheck(row, entry.checked);
    // Inserting at the row the list reported keeps the map right even if the list does not append:
    // with shown_ {0, 1}, entry 2 placed at row 0 gives {2, 0, 1}.
    shown_.insert(shown_.begin() + row, index);
  }
}
