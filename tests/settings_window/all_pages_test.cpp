// The whole sheet of a logged-in user, in edition modes 0 and 3: every page
// opens, the edits made on the Privacy, File and Remote control pages are
// applied together with the other pages, and a reopened sheet shows every
// page as it was left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <map>

#include "ui/property_page.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SetChecked;

// What every page shows: the check state of its buttons and the text of
// its fields, by page template and control id.
using Snapshot = std::map<std::pair<int, int>, std::wstring>;

// The key pairs the page with the control because an id can occur on two pages: 1068 is ticked on
// page 154 here and is also a box of the General page. A plain push button is not checkable and
// then fails the cast to a line edit, so it leaves no entry.
Snapshot TakeSnapshot(ui::PropertySheet& sheet) {
  Snapshot shown;
  for (int index = 0; index < sheet.GetPageCount(); ++index) {
    ui::PropertyPage& page = *sheet.GetPage(index);
    for (ui::Control& control : page.ChildControls()) {
      const int id = control.GetId();
      // Controls with id 0 on one page would share a key and overwrite each other.
      if (id == 0) continue;
      const std::pair<int, int> where{page.templateId(), id};
      if (auto* button = qobject_cast<QAbstractButton*>(control.widget());
          button != nullptr && button->isCheckable()) {
        shown[where] = button->isChecked() ? L"ticked" : L"clear";
      } else if (auto* field = qobject_cast<QLineEdit*>(control.widget())) {
        shown[where] = field->text().toStdWString();
      }
    }
  }
  return shown;
}

// A page's window need not exist until the page is activated, as TheSheetOpensOnTheAskedPage shows
// for page 0. Run this before TakeSnapshot, so that both snapshots read pages that have been made.
void VisitEveryPage(ui::PropertySheet& sheet) {
  for (int index = 0; index < sheet.GetPageCount(); ++index) {
    EXPECT_TRUE(sheet.SetActivePage(index)) << index;
    EXPECT_TRUE(sheet.GetPage(index)->IsWindow()) << index;
  }
}

using AllPagesTest = WindowTest;

TEST_F(AllPagesTest, EveryPageAppliesAndTheReopenedSheetShowsWhatWasLeft) {
  for (const char* mode : {"0", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    WriteProductConfig(std::string("QLMMode=") + mode + "\n");
    // The mode 0 round leaves 1, 2 and 1 in these three settings. Without the reset, the mode 3
    // round would find its edits already made.
    SetUser(UserKey::KSVNCPOLLFULLSCREEN, L"0");
    SetUser(UserKey::KSFileTransferType, L"0");
    SetUser(UserKey::KSDisnotifySysInfo, L"0");
    // KSFileSavePath is not reset between the rounds, so each mode answers with its own folder; a
    // leftover /srv/zero/ then fails the mode 3 check.
    runtime->AnswerFolder(std::wstring(L"/srv/") + (mode[0] == '0' ? L"zero" : L"three"));

    Snapshot left;
    OpenSheet([&](ui::PropertySheet& sheet) {
      VisitEveryPage(sheet);
      ASSERT_TRUE(SetChecked(ShowPage(sheet, 144), 1072, true));
      ui::Dialog& file = ShowPage(sheet, 112);
      ASSERT_TRUE(Click(file, 1046));
      ASSERT_TRUE(Click(file, 1048));
      ASSERT_TRUE(SetChecked(ShowPage(sheet, 154), 1068, true));
      // Taken before OK, while the pages still show the edits, and kept outside the script for the
      // second sheet to compare with.
      left = TakeSnapshot(sheet);
      Click(sheet, ui::kIdOk);
      EXPECT_TRUE(sheet.IsEnded()) << "every page accepted";
    });
    EXPECT_EQ(User(UserKey::KSDisnotifySysInfo), L"1");
    EXPECT_EQ(User(UserKey::KSFileTransferType), L"2");
    // The answer has no closing slash but the stored path does: /srv/zero becomes /srv/zero/.
    EXPECT_EQ(User(UserKey::KSFileSavePath),
              std::wstring(L"/srv/") + (mode[0] == '0' ? L"zero/" : L"three/"));
    EXPECT_EQ(User(UserKey::KSVNCPOLLFULLSCREEN), L"1");

    OpenSheet([&](ui::PropertySheet& sheet) {
      VisitEveryPage(sheet);
      // Comparing whole maps also catches a control that has an entry in only one of the two
      // sheets.
      EXPECT_EQ(TakeSnapshot(sheet), left);
      Click(sheet, ui::kIdCancel);
    });
  }
}

TEST_F(AllPagesTest, TheSheetOpensOnTheAskedPage) {
  for (int templateId : {144, 112, 154}) {
    SCOPED_TRACE(templateId);
    const int index = SheetIndexOf(templateId);
    OpenSheet(
        [&](ui::PropertySheet& sheet) {
          EXPECT_EQ(sheet.GetActiveIndex(), index);
          EXPECT_TRUE(sheet.GetPage(index)->IsWindow());
          // This expectation needs templates that are not at index 0, so keep the first page out
          // of the list above.
          EXPECT_FALSE(sheet.GetPage(0)->IsWindow()) << "the first page is not made";
          Click(sheet, ui::kIdCancel);
        },
        index);
  }
}

TEST_F(AllPagesTest, EveryPageNameIsReadableWithoutScrollingInBothLanguages) {
  for (const wchar_t* language : {L"en", L"zh_CN"}) {
    SCOPED_TRACE(testing::Message() << language);
    SelectLanguage(language);
    OpenSheet([&](ui::PropertySheet& sheet) {
      QTabBar* bar = sheet.widget()->findChild<QTabWidget*>()->tabBar();
      ASSERT_EQ(bar->count(), sheet.GetPageCount());
      EXPECT_EQ(sheet.GetTabTitle(0), Text("Tab_General")) << "in the language chosen";
      // Qt's tab bar keeps its scroll arrows as tool button children and shows them when the tabs
      // do not fit.
      for (auto* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
      for (int index = 0; index < bar->count(); ++index) {
        SCOPED_TRACE(bar->tabText(index).toStdString());
        EXPECT_EQ(bar->tabText(index).toStdWString(), sheet.GetTabTitle(index));
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(index)));
        // A tab narrower than its text would have to cut the name short, even with the whole tab
        // inside the bar.
        EXPECT_GE(bar->tabRect(index).width(),
                  bar->fontMetrics().horizontalAdvance(bar->tabText(index)));
      }
      Click(sheet, ui::kIdCancel);
    });
  }
  SelectLanguage(L"en");
}

}  // namespace
}  // namespace window_test
