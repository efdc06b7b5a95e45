// A drop-down list (a QComboBox) whose items carry an integer item data.
// Items stay in the order they were added. Only the user's choices raise the
// selection-change notification. Indexes are positions; -1 reports an error.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control.h"

namespace ui {

class ComboBox : public Control {
 public:
  ComboBox() = default;
  explicit ComboBox(QWidget* widget);

  int GetCount() const;
  int AddString(const std::wstring& text);
  // -1 appends.
  int InsertString(int index, const std::wstring& text);
  bool DeleteString(int index);
  void ResetContent();
  std::wstring GetLBText(int index) const;
  bool SetItemData(int index, std::intptr_t data);
  std::intptr_t GetItemData(int index) const;  // -1 for an invalid index
  // As ListBox::FindStringExact.
  int FindStringExact(int start, const std::wstring& text) const;
  // -1 when nothing is selected.
  int GetCurSel() const;
  // -1 clears the selection.
  bool SetCurSel(int index);
};

}  // namespace ui
