#include "ui/link_label_focus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace ui {
namespace {

class LinkFocus : public QObject {
 public:
  explicit LinkFocus(QLabel* label) : QObject(label), label_(label) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != label_ || event->type() != QEvent::FocusIn || delivering_) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    // Let the label take the focus first, then step onto its first (or,
    // going back, its last) link as the label's own Tab handling does.
    delivering_ = true;
    static_cast<QObject*>(label_)->event(event);
    delivering_ = false;
    QKeyEvent step(QEvent::KeyPress, reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(label_, &step);
    return true;
  }

 private:
  QLabel* label_;
  bool delivering_ = false;
};

}  // namespace

void MarkLinkOnTabFocus(QLabel* label) { label->installEventFilter(new LinkFocus(label)); }

}  // namespace ui
