// A list of entries (a QListWidget), each with a text and an integer item
// data, in single or multiple selection as the template sets it. Changes
// made through these calls raise no selection-change notification; only the
// user's do. Indexes are positions in the list; -1 reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class ListBox : public Control {
 public:
  ListBox() = default;
  explicit ListBox(QWidget* widget);

  int GetCount() const;
  // The index the entry landed at (a sorting list places it).
  int AddString(const std::wstring& text);
  // -1 appends.
  int InsertString(int index, const std::wstring& text);
  bool DeleteString(int index);
  void ResetContent();
  std::wstring GetText(int index) const;
  bool SetItemData(int index, std::intptr_t data);
  std::intptr_t GetItemData(int index) const;  // -1 for an invalid index
  // The first entry whose text equals `text` ignoring letter case, searched
  // after `start` and wrapping round; -1 when none (start -1: from the top).
  int FindStringExact(int start, const std::wstring& text) const;

  bool IsMultipleSelection() const;
  // Single selection: the selected entry; multiple: the first selected.
  int GetCurSel() const;
  // Selects only `index`; -1 clears the selection.
  bool SetCurSel(int index);
  bool GetSel(int index) const;
  // Adds or removes `index` from the selection; -1 means every entry.
  bool SetSel(int index, bool select = true);
  int GetSelCount() const;
  // Selected entries in list order.
  std::vector<int> GetSelItems() const;
};

// A list whose entries carry check boxes that a click toggles.
class CheckList : public ListBox {
 public:
  CheckList() = default;
  // Entries added from now on get check boxes.
  explicit CheckList(QWidget* widget);

  // 1 checked, 0 clear, -1 invalid.
  int GetCheck(int index) const;
  bool SetCheck(int index, bool checked);
};

}  // namespace ui
