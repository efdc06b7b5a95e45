#include "ui/accessible_names.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QWidget>

namespace ui {

void NameItemViewsByTheirLabels(QWidget& root) {
  for (QLabel* label : root.findChildren<QLabel*>()) {
    // As Qt names the buddies it names itself: the mnemonic mark dropped.
    auto* list = qobject_cast<QAbstractItemView*>(label->buddy());
    if (list != nullptr && list->accessibleName().isEmpty())
      list->setAccessibleName(label->text().remove(QLatin1Char('&')));
  }
}

}  // namespace ui
