/*
 * Puts Win32-style combo box calls over a QComboBox, addressing items by zero-based index. Each
 * call casts the held widget again and checks its index, answering a failure with -1, false or
 * empty text. Inserting, deleting, clearing and selecting run with the combo's signals blocked, so
 * code that must react to such a change has to act itself.
 */
#include "ui/combo_box.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "ui/text_search.h"

namespace ui {
namespace {

// QComboBox::insertItem stores its user data under this same role, so the 0 given on insertion is
// what GetItemData reads until SetItemData replaces it.
constexpr int kDataRole = Qt::UserRole;

QComboBox* ComboOf(QWidget* widget) { return qobject_cast<QComboBox*>(widget); }

}  // namespace

ComboBox::ComboBox(QWidget* widget) : Control(ComboOf(widget)) {}

int ComboBox::GetCount() const {
  QComboBox* combo = ComboOf(widget_);
  return combo ? combo->count() : -1;
}

int ComboBox::AddString(const std::wstring& text) { return InsertString(-1, text); }

int ComboBox::InsertString(int index, const std::wstring& text) {
  // With three items, -1 and 3 both append and return 3, while 4 is refused.
  QComboBox* combo = ComboOf(widget_);
  if (combo == nullptr || index < -1 || index > combo->count()) return -1;
  const int at = index == -1 ? combo->count() : index;
  const QSignalBlocker quiet(combo);
  combo->insertItem(at, QString::fromStdWString(text), QVariant::fromValue<qlonglong>(0));
  // A combo selects its first item by itself; an added item selects nothing.
  if (combo->count() == 1) combo->setCurrentIndex(-1);
  return at;
}

bool ComboBox::DeleteString(int index) {
  QComboBox* combo = ComboOf(widget_);
  if (combo == nullptr || index < 0 || index >= combo->count()) return false;
  // Removing an item can shift or replace the current index without notice, so GetCurSel has to be
  // read again afterwards.
  const QSignalBlocker quiet(combo);
  combo->removeItem(index);
  return true;
}

void ComboBox::ResetContent() {
  if (QComboBox* combo = ComboOf(widget_)) {
    const QSignalBlocker quiet(combo);
    combo->clear();
  }
}

std::wstring ComboBox::GetLBText(int index) const {
  QComboBox* combo = ComboOf(widget_);
  if (combo == nullptr || index < 0 || index >= combo->count()) return {};
  return combo->itemText(index).toStdWString();
}

bool ComboBox::SetItemData(int index, std::intptr_t data) {
  QComboBox* combo = ComboOf(widget_);
  if (combo == nullptr || index < 0 || index >= combo->count()) return false;
  combo->setItemData(index, QVariant::fromValue<qlonglong>(data), kDataRole);
  return true;
}

std::intptr_t ComboBox::GetItemData(int index) const {
  QComboBox* combo = ComboOf(widget_);
  // A stored -1 looks the same as this failure value.
  if (combo == nullptr || index < 0 || index >= combo->count()) return -1;
  return static_cast<std::intptr_t>(combo->itemData(index, kDataRole).toLongLong());
}

int ComboBox::FindStringExact(int start, const std::wstring& text) const {
  QComboBox* combo = ComboOf(widget_);
  if (combo == nullptr) return -1;
  return FindExactText(combo->count(), start, QString::fromStdWString(text),
                       [combo](int index) { return combo->itemText(index); });
}

int ComboBox::GetCurSel() const {
  QComboBox* combo = ComboOf(widget_);
  return combo ? combo->currentIndex() : -1;
}

bool ComboBox::SetCurSel(int index) {
  QComboBox* combo = ComboOf(widget_);
  // -1 is accepted and clears the selection.
  if (combo == nullptr || index < -1 || index >= combo->count()) return false;
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(index);
  return true;
}

}  // namespace ui
