/*
 * Hides windows under a mark that others can query, and waits in a local event loop for such a
 * window to return. The mark is a dynamic property of the widget, set by HoldHidden and cleared by
 * ShowHeldWindow, so it lives and dies with the widget.
 */
#include "ui/window_hold.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "ui/native_window.h"

namespace ui {
namespace {

constexpr char kHeldProperty[] = "qlm_held_hidden";

class ShowWatch : public QObject {
 public:
  ShowWatch(QWidget& window, QEventLoop& loop) : window_(&window), loop_(loop) {
    window_->installEventFilter(this);
  }
  ~ShowWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) loop_.quit();
    // Returning false lets the event go on to the window; the filter only observes.
    return false;
  }

 private:
  QPointer<QWidget> window_;
  QEventLoop& loop_;
};

}  // namespace

std::vector<NativeWindow> VisibleOwnedWindows(NativeWindow owner) {
  std::vector<NativeWindow> owned;
  QWidget* widget = ResolveWindow(owner);
  if (widget == nullptr) return owned;
  // The search also finds plain controls at any depth; isWindow() keeps just the top-level
  // widgets.
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    if (child->isWindow() && child->isVisible()) owned.push_back(WindowOf(child));
  }
  return owned;
}

bool HoldHidden(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  widget->setProperty(kHeldProperty, true);
  widget->hide();
  return true;
}

bool IsHeldHidden(const QWidget* widget) {
  return widget != nullptr && widget->property(kHeldProperty).toBool();
}

bool ShowHeldWindow(NativeWindow window) {
  QWidget* widget = ResolveWindow(window);
  if (widget == nullptr) return false;
  // Cleared before show(), so a loop woken by the show event finds the window released.
  widget->setProperty(kHeldProperty, false);
  widget->show();
  return true;
}

void WaitUntilShownOrFinished(QDialog& window) {
  QEventLoop loop;
  QPointer<QDialog> alive(&window);
  ShowWatch watch(window, loop);
  QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  // If the window is already visible, no show event would come to end the loop.
  if (alive && !window.isVisible()) loop.exec();
}

}  // namespace ui
