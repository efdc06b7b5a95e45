/*
 * Copies one value at a time between a dialog's field and its control, in the direction fixed when
 * the exchange was made. Each method looks the control up by id first; if the handle is invalid,
 * it records the id and leaves the field alone.
 */
#include "ui/data_exchange.h"

#include "ui/combo_box.h"
#include "ui/dialog.h"
#include "ui/edit.h"

namespace ui {

void DataExchange::Check(int id, int& value) {
  CheckBox box = dialog_.GetItem<CheckBox>(id);
  if (!box.IsValid()) {
    missing_.push_back(id);
  } else if (saving_) {
    value = box.GetCheck();
  } else {
    box.SetCheck(value);
  }
}

void DataExchange::Text(int id, std::wstring& value) {
  Control control = dialog_.GetItem(id);
  if (!control.IsValid()) {
    missing_.push_back(id);
  } else if (saving_) {
    value = control.GetText();
  } else {
    control.SetText(value);
  }
}

void DataExchange::TextLimit(int id, int limit) {
  Edit edit = dialog_.GetItem<Edit>(id);
  if (!edit.IsValid()) {
    missing_.push_back(id);
  } else {
    edit.SetLimitText(limit);
  }
}

void DataExchange::Radio(int firstId, int& index) {
  RadioGroup group = dialog_.GetRadioGroup(firstId);
  if (!group.IsValid()) {
    missing_.push_back(firstId);
  } else if (saving_) {
    index = group.GetCheckedIndex();
  } else {
    // An index outside the group clears it: with 3 radios, 3 or -7 becomes -1.
    group.SetCheckedIndex(index >= 0 && index < group.GetCount() ? index : -1);
  }
}

void DataExchange::ComboIndex(int id, int& index) {
  ComboBox combo = dialog_.GetItem<ComboBox>(id);
  if (!combo.IsValid()) {
    missing_.push_back(id);
  } else if (saving_) {
    index = combo.GetCurSel();
  } else {
    // Same rule as for radios: a stale index clears the selection instead of being passed on.
    combo.SetCurSel(index >= 0 && index < combo.GetCount() ? index : -1);
  }
}

}  // namespace ui
