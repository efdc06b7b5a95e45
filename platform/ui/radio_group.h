// A run of radio buttons with consecutive ids, first id first (the group of
// a radio data exchange). The run ends at the first id that names no radio.
#pragma once

#include <QPointer>
#include <vector>

class QAbstractButton;

namespace ui {

class RadioGroup {
 public:
  RadioGroup() = default;
  explicit RadioGroup(std::vector<QAbstractButton*> buttons);

  bool IsValid() const { return !buttons_.empty(); }
  int GetCount() const { return static_cast<int>(buttons_.size()); }
  // The position of the checked button in the run; -1 when none is checked.
  int GetCheckedIndex() const;
  // Checks the button at `index` and clears the others; -1 clears all.
  bool SetCheckedIndex(int index);

 private:
  std::vector<QPointer<QAbstractButton>> buttons_;
};

}  // namespace ui
