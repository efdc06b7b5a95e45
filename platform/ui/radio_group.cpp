/*
 * Reads and sets the checked button of a run through guarded pointers, so a deleted button keeps
 * its position but is skipped.
 */
#include "ui/radio_group.h"

#include <QAbstractButton>

namespace ui {

RadioGroup::RadioGroup(std::vector<QAbstractButton*> buttons) {
  for (QAbstractButton* button : buttons) buttons_.emplace_back(button);
}

int RadioGroup::GetCheckedIndex() const {
  for (int i = 0; i < GetCount(); ++i) {
    if (buttons_[i] && buttons_[i]->isChecked()) return i;
  }
  return -1;
}

bool RadioGroup::SetCheckedIndex(int index) {
  if (!IsValid() || index < -1 || index >= GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i) {
    QAbstractButton* button = buttons_[i];
    if (button == nullptr) continue;
    // Exclusive buttons refuse to be cleared one by one.
    const bool exclusive = button->autoExclusive();
    // With exclusivity off, -1 can leave the whole run unchecked; the button's own setting is put
    // back afterwards.
    button->setAutoExclusive(false);
    button->setChecked(i == index);
    button->setAutoExclusive(exclusive);
  }
  return true;
}

}  // namespace ui
