/*
 * Turns a native window id back into its QWidget and shows, hides, closes, raises or places it.
 * The operations go through ResolveWindow() first and give up when it returns null.
 * MarkDestroyed() sets a property that makes this lookup fail while the QWidget object still
 * exists, so a widget waiting for deletion is out of reach before it is gone.
 */
#include "ui/native_window.h"

#include <QApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

constexpr char kDestroyedProperty[] = "qlm_destroyed";

// The cast fails for a plain QCoreApplication or QGuiApplication, under which no widget can exist.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QWidget* ResolveWindow(NativeWindow window) {
  if (window == 0 || !HaveWidgets()) return nullptr;
  QWidget* widget = QWidget::find(static_cast<WId>(window));
  if (widget == nullptr || widget->property(kDestroyedProperty).toBool()) return nullptr;
  return widget;
}

NativeWindow WindowOf(QWidget* widget) {
  if (widget == nullptr) return 0;
  return static_cast<NativeWindow>(widget->window()->winId());
}

void MarkDestroyed(QWidget* widget) {
  if (widget != nullptr) widget->setProperty(kDestroyedProperty, true);
}

bool IsWindow(NativeWindow window) { return ResolveWindow(window) != nullptr; }

bool ShowWindow(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  widget->show();
  return true;
}

bool HideWindow(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  widget->hide();
  return true;
}

bool IsWindowVisible(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  return widget != nullptr && widget->isVisible();
}

bool PostClose(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  // True means the call was queued, not that the window closed; its close event may still refuse.
  if (widget == nullptr) return false;
  // Dropped by Qt when the widget is deleted before the event loop runs it.
  return QMetaObject::invokeMethod(widget, "close", Qt::QueuedConnection);
}

bool SendClose(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  widget->close();
  return true;
}

bool BringToFront(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  // Only the minimised bit is cleared, so a window that was maximised before comes back maximised.
  if (widget->isMinimized()) widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
  widget->show();
  widget->raise();
  widget->activateWindow();
  return true;
}

bool SetTopmost(NativeWindow window, bool topmost) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr || !widget->isWindow()) return false;
  Qt::WindowFlags flags = widget->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  // setWindowFlags() would hide and recreate the native window (a new id,
  // a new position); tell the existing window instead.
  widget->overrideWindowFlags(flags);
  // overrideWindowFlags() only records the flags in the widget; this call passes them to the
  // platform window.
  if (QWindow* handle = widget->windowHandle()) handle->setFlags(flags);
  return true;
}

bool IsTopmost(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  return widget != nullptr && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool CenterOnScreen(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr || !widget->isWindow()) return false;
  QScreen* screen = widget->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  // The frame is centred, title bar included, within the area left free by task bars. In an
  // available area of 1920 by 1040 at the origin, a frame of 800 by 600 moves to (560, 220).
  QRect frame = widget->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget->move(frame.topLeft());
  return true;
}

}  // namespace ui
