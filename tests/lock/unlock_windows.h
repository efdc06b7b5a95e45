// Finds the module's unlock windows (template 129) among the process's
// top-level widgets, shown or not.
#pragma once

#include <QApplication>
#include <QWidget>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_window.h"

namespace lock_test {

inline std::vector<ui::DialogWindow*> UnlockWindows() {
  std::vector<ui::DialogWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<ui::DialogWindow*>(widget);
    if (window != nullptr && window->owner() != nullptr && window->owner()->templateId() == 129)
      windows.push_back(window);
  }
  return windows;
}

}  // namespace lock_test
