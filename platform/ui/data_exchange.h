// One pass of data exchange between a dialog's fields and its controls:
// saving (controls -> fields, UpdateData(true)) or loading (fields ->
// controls, UpdateData(false)). A control that the dialog does not have
// leaves its field as it is and is noted in missing().
#pragma once

#include <string>
#include <vector>

namespace ui {

class Dialog;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}

  bool saving() const { return saving_; }

  // A check box: 0 clear, 1 checked, 2 indeterminate.
  void Check(int id, int& value);
  void Text(int id, std::wstring& value);
  // Sets the most characters the edit takes, in either direction.
  void TextLimit(int id, int limit);
  // The index of the checked radio in the run starting at `firstId`; -1
  // for none.
  void Radio(int firstId, int& index);
  // The selected item of a combo box; -1 for none.
  void ComboIndex(int id, int& index);

  const std::vector<int>& missing() const { return missing_; }

 private:
  Dialog& dialog_;
  bool saving_;
  std::vector<int> missing_;
};

}  // namespace ui
