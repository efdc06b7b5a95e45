#include "sheet_on_screen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <string>

#include "ui/property_page.h"

namespace window_test {
namespace {

// Room a title bar may take that the window system has not told of yet.
constexpr int kTitleBarRoom = 40;

std::string Describe(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
         std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// The part of `widget` that its ancestors up to the window leave visible,
// in screen coordinates.
QRect VisibleOnScreen(const QWidget* widget) {
  QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    shown &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    if (up->isWindow()) break;
  }
  return shown;
}

QScrollArea* AreaAround(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
  }
  return nullptr;
}

}  // namespace

void ExpectEveryPageOnScreen(ui::PropertySheet& sheet) {
  QWidget* window = sheet.widget();
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();
  const QSize opened = window->size();
  const QRect room = window->screen()->availableGeometry();
  const bool asTallAsAllowed = window->frameGeometry().height() + kTitleBarRoom >= room.height();
  const bool asWideAsAllowed = window->frameGeometry().width() + kTitleBarRoom >= room.width();
  for (int index = 0; index < sheet.GetPageCount(); ++index) {
    ASSERT_TRUE(sheet.SetActivePage(index));
    QCoreApplication::processEvents();
    ui::PropertyPage& page = *sheet.GetPage(index);
    SCOPED_TRACE("page " + std::to_string(index) + " (template " +
                 std::to_string(page.templateId()) + ")");
    EXPECT_EQ(window->size(), opened);
    EXPECT_TRUE(room.contains(window->frameGeometry()))
        << "the sheet " << Describe(window->frameGeometry()) << " on " << Describe(room);
    QWidget* ok = sheet.FindWidget(ui::kIdOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(VisibleOnScreen(ok).size(), ok->size()) << "OK is covered";
    EXPECT_TRUE(room.contains(VisibleOnScreen(ok))) << "OK at " << Describe(VisibleOnScreen(ok));

    // Shown whole: neither scrolled nor squeezed below what it asks for.
    QScrollArea* area = AreaAround(page.widget());
    const QSize wanted = page.widget()->sizeHint();
    const bool tallEnough = area != nullptr ? !area->verticalScrollBar()->isVisible()
                                            : page.widget()->height() >= wanted.height();
    const bool wideEnough = area != nullptr ? !area->horizontalScrollBar()->isVisible()
                                            : page.widget()->width() >= wanted.width();
    EXPECT_TRUE(tallEnough || asTallAsAllowed) << "the page is cut short";
    EXPECT_TRUE(wideEnough || asWideAsAllowed) << "the page is cut narrow";
    for (const ui::Control& control : page.ChildControls()) {
      QWidget* shown = control.widget();
      if (control.GetId() == 0 || !shown->isVisibleTo(page.widget()) ||
          qobject_cast<QGroupBox*>(shown) != nullptr)
        continue;
      if (area != nullptr) area->ensureWidgetVisible(shown, 0, 0);
      const QRect visible = VisibleOnScreen(shown);
      EXPECT_EQ(visible.size(), shown->size()) << "control " << control.GetId() << " is cut";
      EXPECT_TRUE(room.contains(visible)) << "control " << control.GetId() << " off the screen";
    }
  }
}

}  // namespace window_test
