#include "ui/link_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "ui/link_text.h"

namespace ui {
namespace {

constexpr const char* kLinkProperty = "qlmAnnouncedAsLink";

// Link labels alive now; the factory is installed while there is one.
int& LinkLabels() {
  static int count = 0;
  return count;
}

class LinkLabelAccessible : public QAccessibleWidget {
 public:
  explicit LinkLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
      return QAccessibleWidget::text(kind);
    // The words the user sees, not the markup around them.
    return LinkCaption(static_cast<const QLabel*>(widget())->text());
  }
};

QAccessibleInterface* LinkLabelFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QLabel") || !object->property(kLinkProperty).toBool())
    return nullptr;
  return new LinkLabelAccessible(static_cast<QLabel*>(object));
}

}  // namespace

void AnnounceAsLink(QLabel* label) {
  if (label->property(kLinkProperty).toBool()) return;
  label->setProperty(kLinkProperty, true);
  if (LinkLabels()++ == 0) QAccessible::installFactory(LinkLabelFactory);
  // An interface the toolkit made for the label before it held a link is
  // dropped, so that the next query asks the factory.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
      made != nullptr && made->role() != QAccessible::Link)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  QObject::connect(label, &QObject::destroyed, [] {
    if (--LinkLabels() == 0) QAccessible::removeFactory(LinkLabelFactory);
  });
}

}  // namespace ui
