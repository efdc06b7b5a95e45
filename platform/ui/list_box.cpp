/*
 * Drives a QListWidget through index-based calls that cast the stored widget afresh and give their
 * error value when the cast fails. Changes to entries, selection or checks run under a
 * QSignalBlocker on the list, which is what keeps them silent. The integer data sits in the item's
 * user role. A check list is marked by a dynamic property on the widget itself, so an entry
 * inserted through a plain ListBox on the same widget gets its box too.
 */
#include "ui/list_box.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "ui/text_search.h"

namespace ui {
namespace {

constexpr char kCheckListProperty[] = "qlm_check_list";
constexpr int kDataRole = Qt::UserRole;

QListWidget* ListOf(QWidget* widget) { return qobject_cast<QListWidget*>(widget); }

// An item shows a box only once it holds a check state, so the clear state is stored explicitly;
// the flag is what lets a click toggle it.
void MakeCheckable(QListWidgetItem* item) {
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
}

}  // namespace

ListBox::ListBox(QWidget* widget) : Control(qobject_cast<QListWidget*>(widget)) {}

int ListBox::GetCount() const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  return list->count();
}

int ListBox::AddString(const std::wstring& text) { return InsertString(-1, text); }

int ListBox::InsertString(int index, const std::wstring& text) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  // With three entries, -1 and 3 both append, while 4 is refused.
  if (index < -1 || index > list->count()) return -1;
  const QSignalBlocker quiet(list);
  auto* item = new QListWidgetItem(QString::fromStdWString(text));
  item->setData(kDataRole, QVariant::fromValue<qlonglong>(0));
  if (list->property(kCheckListProperty).toBool()) MakeCheckable(item);
  // A sorting list places the entry itself.
  list->insertItem(index == -1 ? list->count() : index, item);
  return list->row(item);
}

bool ListBox::DeleteString(int index) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  if (index < 0 || index >= list->count()) return false;
  const QSignalBlocker quiet(list);
  // takeItem() hands ownership to the caller, so the item has to be deleted here.
  delete list->takeItem(index);
  return true;
}

void ListBox::ResetContent() {
  auto* list = ListOf(widget_);
  if (list == nullptr) return;
  const QSignalBlocker quiet(list);
  list->clear();
}

// An index out of range and an entry with no text both give an empty string.
std::wstring ListBox::GetText(int index) const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return {};
  QListWidgetItem* item = list->item(index);
  return item ? item->text().toStdWString() : std::wstring();
}

bool ListBox::SetItemData(int index, std::intptr_t data) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  QListWidgetItem* item = list->item(index);
  if (item == nullptr) return false;
  const QSignalBlocker quiet(list);
  item->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
  return true;
}

// An entry that stores -1 reads the same as an invalid index.
std::intptr_t ListBox::GetItemData(int index) const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  QListWidgetItem* item = list->item(index);
  return item ? static_cast<std::intptr_t>(item->data(kDataRole).toLongLong()) : -1;
}

int ListBox::FindStringExact(int start, const std::wstring& text) const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  return FindExactText(list->count(), start, QString::fromStdWString(text),
                       [list](int index) { return list->item(index)->text(); });
}

// ContiguousSelection and NoSelection count as not multiple.
bool ListBox::IsMultipleSelection() const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  return list->selectionMode() == QAbstractItemView::MultiSelection ||
         list->selectionMode() == QAbstractItemView::ExtendedSelection;
}

// Reads the selection, not the current row, since Qt keeps the two apart and a row can stay
// current without being selected. With entries 2 and 4 selected it gives 2.
int ListBox::GetCurSel() const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  const std::vector<int> selected = GetSelItems();
  return selected.empty() ? -1 : selected.front();
}

bool ListBox::SetCurSel(int index) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  if (index < -1 || index >= list->count()) return false;
  const QSignalBlocker quiet(list);
  list->clearSelection();
  if (index >= 0) {
    // The explicit command makes this row the sole selection in a multiple-selection list as well.
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  }
  return true;
}

bool ListBox::GetSel(int index) const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  QListWidgetItem* item = list->item(index);
  return item != nullptr && item->isSelected();
}

bool ListBox::SetSel(int index, bool select) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  if (index < -1 || index >= list->count()) return false;
  const QSignalBlocker quiet(list);
  // On an empty list -1 succeeds, with nothing to change.
  if (index == -1) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(select);
  } else {
    list->item(index)->setSelected(select);
  }
  return true;
}

int ListBox::GetSelCount() const {
  auto* list = ListOf(widget_);
  // GetSelItems() is empty for an invalid list too; this check keeps -1 apart from a count of 0.
  if (list == nullptr) return -1;
  return static_cast<int>(GetSelItems().size());
}

std::vector<int> ListBox::GetSelItems() const {
  std::vector<int> selected;
  auto* list = ListOf(widget_);
  if (list == nullptr) return selected;
  // Walking from the top gives ascending indexes, which GetCurSel() relies on to take the first.
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) selected.push_back(i);
  }
  return selected;
}

CheckList::CheckList(QWidget* widget) : ListBox(widget) {
  if (IsValid()) widget_->setProperty(kCheckListProperty, true);
}

// An entry that has no check state yet reads as 0, as does a partially checked one.
int CheckList::GetCheck(int index) const {
  auto* list = ListOf(widget_);
  if (list == nullptr) return -1;
  QListWidgetItem* item = list->item(index);
  if (item == nullptr) return -1;
  return item->checkState() == Qt::Checked ? 1 : 0;
}

bool CheckList::SetCheck(int index, bool checked) {
  auto* list = ListOf(widget_);
  if (list == nullptr) return false;
  QListWidgetItem* item = list->item(index);
  if (item == nullptr) return false;
  const QSignalBlocker quiet(list);
  // This must come before the requested state is set, because MakeCheckable() resets the entry to
  // unchecked.
  if (!(item->flags() & Qt::ItemIsUserCheckable)) MakeCheckable(item);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return true;
}

}  // namespace ui
