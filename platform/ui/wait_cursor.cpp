/*
 * Pushes a wait cursor on Qt's override stack and pops it only if it was pushed, so nested objects
 * stay balanced.
 */
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

WaitCursor::WaitCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  shown_ = true;
}

WaitCursor::~WaitCursor() {
  if (shown_) QApplication::restoreOverrideCursor();
}

}  // namespace ui
