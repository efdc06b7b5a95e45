// The property sheet: pages made when first shown, Apply and OK across the
// created pages in order, Cancel applying nothing, the modified flag, and
// pages added, removed and switched while the sheet is open.
#include "ui/property_sheet.h"

#include <QCoreApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "nvcommon/resource_strings.h"
#include "support/scripted_runtime.h"
#include "ui/data_exchange.h"
#include "ui/native_window.h"
#include "ui/property_page.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

using qlm_test::Click;
using qlm_test::PressKey;
using qlm_test::Type;
using Log = std::vector<std::string>;

// A page that writes each hook call into a log shared with the other pages and the sheet, so one
// comparison checks the order across all of them. The log is held by reference and must outlive
// the page.
class RecordingPage : public ui::PropertyPage {
 public:
  RecordingPage(int templateId, std::string name, Log& log)
      : ui::PropertyPage(templateId), name_(std::move(name)), log_(log) {
    // Typing into control 1100 is what marks the page modified, so a test that edits the field
    // also drives the sheet's Apply button.
    OnTextChanged(1100, [this] { SetModified(); });
  }

  // Both refusals are read at the moment of the call, so a script can flip them while the sheet is
  // open. A refused call is still logged.
  bool refuseApply = false;
  bool refuseKill = false;
  // Counts how often the page's window was set up: 0 for a page never shown, 2 for one shown,
  // removed and shown again.
  int inits = 0;
  // Bound to control 1100 by DoDataExchange; it holds the typed text only after an exchange has
  // run, not while the user types.
  std::wstring text;

  bool OnApply() override {
    log_.push_back(name_ + " apply");
    return !refuseApply;
  }
  bool OnSetActive() override {
    log_.push_back(name_ + " set");
    return true;
  }
  // The short circuit matters: a refusing page never reaches the base call, so the page is held
  // back before the base does its own work on leaving.
  bool OnKillActive() override {
    log_.push_back(name_ + " kill");
    return !refuseKill && ui::PropertyPage::OnKillActive();
  }

 protected:
  bool OnInitDialog() override {
    ++inits;
    log_.push_back(name_ + " init");
    return ui::PropertyPage::OnInitDialog();
  }
  void DoDataExchange(ui::DataExchange& exchange) override { exchange.Text(1100, text); }
  void OnDestroy() override { log_.push_back(name_ + " destroy"); }

 private:
  std::string name_;
  Log& log_;
};

class RecordingSheet : public ui::PropertySheet {
 public:
  RecordingSheet(Log& log, int startPage = 0)
      : ui::PropertySheet(L"Sheet_Caption", 0, startPage), log_(log) {}

 protected:
  common::Status OnCreate() override {
    log_.push_back("sheet create");
    return ui::PropertySheet::OnCreate();
  }
  // Logged after the base call, unlike the other hooks, so "sheet init" marks the end of the
  // set-up. The start page's init and set entries come before it.
  bool OnInitDialog() override {
    const bool result = ui::PropertySheet::OnInitDialog();
    log_.push_back("sheet init");
    return result;
  }
  void OnDestroy() override { log_.push_back("sheet destroy"); }

 private:
  Log& log_;
};

class PropertySheetTest : public UiTest {
 protected:
  // Page order is the order of these calls: one_ is index 0, two_ is 1 and three_ is 2. The tests
  // use these numbers directly.
  PropertySheetTest() {
    for (RecordingPage* page : {&one_, &two_, &three_}) EXPECT_TRUE(sheet_.AddPage(page));
  }

  bool Logged(const std::string& entry) const {
    return std::find(log_.begin(), log_.end(), entry) != log_.end();
  }
  // Counts the OnApply calls of all pages since the log was last cleared, refused ones included:
  // "two kill", "one apply", "two apply" gives 2.
  int Applies() const {
    return static_cast<int>(std::count_if(
        log_.begin(), log_.end(), [](const std::string& e) { return e.ends_with(" apply"); }));
  }
  // Needs the sheet's window to exist, so it is called from inside a running script.
  static QTabWidget* Tabs(ui::PropertySheet& sheet) {
    return sheet.widget()->findChild<QTabWidget*>();
  }

  // The order of these members matters. The pages and the sheet refer to log_, and the sheet
  // points at the pages; destruction runs in reverse, so the sheet goes first, then the pages, and
  // the log last.
  Log log_;
  RecordingPage one_{kFirstPage, "one", log_};
  RecordingPage two_{kSecondPage, "two", log_};
  RecordingPage three_{kThirdPage, "three", log_};
  RecordingSheet sheet_{log_};
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndOnlyThoseApply) {
  // The script is queued before DoModal, which runs it against the open sheet. Each script has to
  // end the sheet itself, here by clicking OK.
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    EXPECT_TRUE(one_.IsWindow());
    EXPECT_FALSE(two_.IsWindow());
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(two_.IsWindow());
    EXPECT_FALSE(three_.IsWindow());
    Click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(sheet_.DoModal(), ui::kResultOk);
  // The switch asks page one to let go before page two is made. OK then asks only the active page,
  // two, before either page applies. Page three has no entry at all, since it was never made.
  EXPECT_EQ(log_, (Log{"sheet create", "one init", "one set", "sheet init", "one kill", "two init",
                       "two set", "two kill", "one apply", "two apply", "sheet destroy",
                       "one destroy", "two destroy"}));
  EXPECT_EQ(three_.inits, 0);
  EXPECT_FALSE(one_.IsWindow());
}

TEST_F(PropertySheetTest, ApplyGoesInPageOrderAndStopsAtTheFirstRefusal) {
  two_.refuseApply = true;
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    // Visiting 2 and then 1 leaves all three pages made, with the middle one active. Without the
    // visit to page three, its missing apply would prove nothing about stopping at the refusal.
    sheet.SetActivePage(2);
    sheet.SetActivePage(1);
    log_.clear();
    Click(sheet, ui::kIdOk);
    EXPECT_FALSE(sheet.IsEnded()) << "a refusal keeps the sheet open";
    EXPECT_EQ(log_, (Log{"two kill", "one apply", "two apply"}));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);

    two_.refuseApply = false;
    // Page one accepted the first time but is applied again on the second OK, so the count from
    // here is 3, not 2.
    log_.clear();
    Click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(sheet_.DoModal(), ui::kResultOk);
  EXPECT_EQ(Applies(), 3);
}

TEST_F(PropertySheetTest, CancelCloseBoxAndPostedCloseApplyNothing) {
  // The same sheet object is run once for each way of closing, so this also shows that a sheet can
  // be opened again after it has ended.
  const std::pair<const char*, std::function<void(ui::PropertySheet&)>> ways[] = {
      {"cancel", [](ui::PropertySheet& s) { Click(s, ui::kIdCancel); }},
      {"close box", [](ui::PropertySheet& s) { ui::SendClose(s.GetWindow()); }},
      {"posted close", [](ui::PropertySheet& s) { ui::PostClose(s.GetWindow()); }},
      {"escape in a page", [this](ui::PropertySheet& s) {
         // Page two is used because its root is a QDialog, which by default hides itself on
         // Escape. The key has to close the sheet instead of leaving an empty page behind.
         s.SetActivePage(1);
         ASSERT_TRUE(qlm_test::Focus(two_, 1100));
         PressKey(two_, Qt::Key_Escape);
         EXPECT_TRUE(two_.GetItem(1100).IsVisible()) << "the page did not hide itself";
       }}};
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    // Cleared on each pass so that an apply is blamed on the way of closing that caused it.
    log_.clear();
    // The init-capture turns the structured binding into an ordinary reference the lambda can
    // hold. It stays valid because DoModal runs the script within the same pass.
    runtime().ExpectSheet([&close = close](ui::PropertySheet& sheet) {
      Type(sheet, 1100, L"changed");
      close(sheet);
    });
    EXPECT_EQ(sheet_.DoModal(), ui::kResultCancel);
    EXPECT_EQ(Applies(), 0);
  }
}

TEST_F(PropertySheetTest, ModifiedPageEnablesApplyUntilApplied) {
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_FALSE(Click(sheet, ui::kIdApply)) << "disabled";
    Type(one_, 1100, L"edited");
    EXPECT_TRUE(one_.IsModified());
    EXPECT_TRUE(sheet.IsApplyEnabled());

    // A refused Apply must leave both the page's flag and the button as they were, or the user
    // could not try again.
    one_.refuseApply = true;
    Click(sheet, ui::kIdApply);
    EXPECT_TRUE(sheet.IsApplyEnabled()) << "refused: still to apply";
    EXPECT_TRUE(one_.IsModified());

    one_.refuseApply = false;
    Click(sheet, ui::kIdApply);
    EXPECT_FALSE(sheet.IsEnded()) << "Apply keeps the sheet open";
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_FALSE(one_.IsModified());
    EXPECT_EQ(one_.text, L"edited") << "the active page let go through its data exchange";

    // The flag can also be withdrawn without applying. The button goes off again because no other
    // page is modified.
    one_.SetModified();
    EXPECT_TRUE(sheet.IsApplyEnabled());
    one_.SetModified(false);
    EXPECT_FALSE(sheet.IsApplyEnabled());
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();
}

TEST_F(PropertySheetTest, ActivePageThatWillNotLetGoStays) {
  one_.refuseKill = true;
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // QTabWidget has already moved to the new tab when it reports the change, so the sheet must
    // move it back on a refusal. That is why the sheet's index and the widget's index are both
    // checked.
    Tabs(sheet)->setCurrentIndex(2);  // the user picks a tab
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(Tabs(sheet)->currentIndex(), 0);
    EXPECT_FALSE(three_.IsWindow());

    // OK asks the active page to let go before applying anything, so this refusal yields no
    // applies, not even from the page itself.
    Click(sheet, ui::kIdOk);
    EXPECT_FALSE(sheet.IsEnded());
    EXPECT_EQ(Applies(), 0);

    one_.refuseKill = false;
    Tabs(sheet)->setCurrentIndex(2);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(three_.IsWindow());
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();
}

TEST_F(PropertySheetTest, StartPageAndActivePageBeforeTheWindowExists) {
  EXPECT_EQ(sheet_.GetActiveIndex(), 0);
  // With no window yet, the choice is only remembered, and the sheet then opens on it. Index 3 is
  // refused because three pages give the indexes 0 to 2.
  EXPECT_TRUE(sheet_.SetActivePage(2));
  EXPECT_FALSE(sheet_.SetActivePage(3));
  EXPECT_EQ(sheet_.GetActivePage(), &three_);
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(Tabs(sheet)->currentIndex(), 2);
    EXPECT_FALSE(one_.IsWindow());
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();

  Log log;
  RecordingPage only(kFirstPage, "only", log);
  RecordingSheet farStart(log, 9);
  farStart.AddPage(&only);
  EXPECT_EQ(farStart.GetActiveIndex(), 0) << "a start page past the end is the last page";
}

TEST_F(PropertySheetTest, TabTitlesComeFromTheTemplatesAndCanBeChanged) {
  // The title can be read before any page window exists. An index past the end reads as an empty
  // string and cannot be set.
  EXPECT_EQ(sheet_.GetTabTitle(0), L"Page_First");
  EXPECT_TRUE(sheet_.SetTabTitle(1, L"Before"));
  EXPECT_EQ(sheet_.GetTabTitle(5), L"");
  EXPECT_FALSE(sheet_.SetTabTitle(5, L"x"));
  runtime().ExpectSheet([this](ui::PropertySheet& sheet) {
    QTabWidget* tabs = Tabs(sheet);
    EXPECT_EQ(tabs->tabText(0).toStdWString(), L"Page_First");
    EXPECT_EQ(tabs->tabText(1).toStdWString(), L"Before");
    EXPECT_EQ(tabs->tabText(2).toStdWString(), L"Page_Third");
    // Page three has not been shown, so its tab title changes without its window being made.
    EXPECT_TRUE(sheet.SetTabTitle(2, L"Third, translated"));
    EXPECT_EQ(tabs->tabText(2).toStdWString(), L"Third, translated");
    EXPECT_EQ(sheet.GetTabTitle(2), L"Third, translated");
    EXPECT_EQ(sheet.GetWindowText(), L"Sheet_Caption");
    sheet.SetWindowText(L"Other caption");
    EXPECT_EQ(sheet.widget()->windowTitle().toStdWString(), L"Other caption");
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();
}

TEST_F(PropertySheetTest, PagesAddedAndRemovedWhileOpen) {
  Log extraLog;
  // Both pages are locals that die before the fixture's sheet. This relies on a page leaving its
  // sheet when destroyed, which PageGoingBeforeItsSheetLeavesTheSheetSound checks.
  RecordingPage extra(kFirstPage, "extra", extraLog);
  RecordingPage broken(kMissingTemplate, "broken", extraLog);
  EXPECT_FALSE(sheet_.AddPage(&broken)) << "a page without a template";
  EXPECT_FALSE(sheet_.AddPage(&one_)) << "already in";
  EXPECT_FALSE(sheet_.AddPage(nullptr));

  runtime().ExpectSheet([&](ui::PropertySheet& sheet) {
    sheet.SetActivePage(1);
    // The pages go from one, two, three to one, three. The active index stays 1 but now means page
    // three, which has to be made because it is being shown for the first time.
    ASSERT_TRUE(sheet.RemovePage(&two_));  // the active one
    EXPECT_FALSE(two_.IsWindow());
    EXPECT_EQ(two_.GetSheet(), nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &three_) << "the next page takes its place";
    EXPECT_TRUE(three_.IsWindow());
    EXPECT_EQ(Tabs(sheet)->count(), 2);

    // Removing a page ahead of the active one moves the index from 1 to 0 while the active page
    // stays the same.
    ASSERT_TRUE(sheet.RemovePage(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetActivePage(), &three_);

    // Added pages go to the end, giving three, two, extra. The tab at index 2 reads "Page_First"
    // because extra uses the first page's template.
    ASSERT_TRUE(sheet.AddPage(&two_));
    ASSERT_TRUE(sheet.AddPage(&extra));
    EXPECT_EQ(sheet.GetPageIndex(&two_), 1);
    EXPECT_EQ(Tabs(sheet)->tabText(2).toStdWString(), L"Page_First");
    EXPECT_FALSE(two_.IsWindow()) << "made only when shown";
    sheet.SetActivePage(&two_);
    EXPECT_EQ(two_.inits, 2) << "a removed page starts afresh";
    EXPECT_FALSE(sheet.RemovePage(7));
    Click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(sheet_.DoModal(), ui::kResultOk);
  EXPECT_FALSE(Logged("one apply")) << "removed before OK";
  EXPECT_TRUE(Logged("two apply"));
  EXPECT_TRUE(Logged("three apply"));
  EXPECT_TRUE(extraLog.empty()) << "never shown, never applied";
}

TEST_F(PropertySheetTest, TabRunsFromTheTabsThroughThePageToTheButtons) {
  // Names the control that has the focus within the sheet, or gives an empty string when there is
  // none, so a lost focus shows up as a mismatch.
  const auto focused = [](ui::PropertySheet& sheet) -> std::string {
    QWidget* focus = sheet.widget()->focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : "";
  };
  // Each page joins the focus chain when it is made, after the buttons.
  const Log expected = {"id_1100", "id_1101", "id_1", "id_2", "qt_tabwidget_tabbar", "id_1100"};
  runtime().ExpectSheet([&](ui::PropertySheet& sheet) {
    sheet.widget()->resize(900, 400);  // room for every tab: no scroll buttons
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(sheet), "qt_tabwidget_tabbar") << "the sheet opens on its tabs";
    for (int page : {0, 1}) {
      SCOPED_TRACE(page);
      sheet.SetActivePage(page);
      // Each pass starts on the tab bar, so the same expected list fits both pages. Six presses
      // cover the five stops and the first one again, proving that the chain closes.
      Tabs(sheet)->tabBar()->setFocus(Qt::TabFocusReason);
      Log visited;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        PressKey(sheet, Qt::Key_Tab);
        visited.push_back(focused(sheet));
      }
      EXPECT_EQ(visited, expected) << "Apply is disabled: no stop";
    }
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();
}

TEST_F(PropertySheetTest, PageGoingBeforeItsSheetLeavesTheSheetSound) {
  Log log;
  RecordingSheet sheet(log);
  auto page = std::make_unique<RecordingPage>(kFirstPage, "temporary", log);
  RecordingPage kept(kThirdPage, "kept", log);
  sheet.AddPage(page.get());
  sheet.AddPage(&kept);
  // The sheet is created without a modal loop, so the test itself can delete the active page while
  // the window is open.
  ASSERT_TRUE(sheet.Create(true).ok());
  EXPECT_TRUE(page->IsWindow());
  page.reset();
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetActivePage(), &kept);
  // Apply walks the pages that are left; a stale pointer to the deleted page would be used here.
  EXPECT_TRUE(sheet.Apply());
  EXPECT_TRUE(sheet.DestroyWindow());
}

TEST_F(PropertySheetTest, SheetOfNoPages) {
  Log log;
  RecordingSheet empty(log);
  runtime().ExpectSheet([](ui::PropertySheet& sheet) {
    // An empty sheet has no active page: index -1 and a null pointer. OK still ends it, as there
    // is no page to refuse.
    EXPECT_EQ(sheet.GetActiveIndex(), -1);
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    Click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(empty.DoModal(), ui::kResultOk);
}

// Climbs from the page's parent to the nearest scroll area. More than one step is needed because a
// scroll area keeps its content inside a viewport widget. Gives null when nothing around the page
// scrolls.
QScrollArea* AreaAround(QWidget* page) {
  for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
  }
  return nullptr;
}

// Sized once for the largest page, inside the screen: the small pages get
// all the room they ask for, the page taller than the screen scrolls, and
// no page changes the sheet's size.
TEST_F(PropertySheetTest, APageTallerThanTheScreenScrollsInASheetThatStaysOnIt) {
  // Becomes the fourth page, index 3, the only index at which a vertical scroll bar is expected
  // below.
  RecordingPage tall{kTallPage, "tall", log_};
  ASSERT_TRUE(sheet_.AddPage(&tall));
  runtime().ExpectSheet([&](ui::PropertySheet& sheet) {
    QWidget* window = sheet.widget();
    // Lets pending layout and show events finish, so that the sizes read next are the settled
    // ones.
    QCoreApplication::processEvents();
    const QRect room = window->screen()->availableGeometry();
    const QSize opened = window->size();
    EXPECT_TRUE(room.contains(window->frameGeometry()));
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
      SCOPED_TRACE(index);
      ASSERT_TRUE(sheet.SetActivePage(index));
      QCoreApplication::processEvents();
      EXPECT_EQ(window->size(), opened);
      QScrollArea* area = AreaAround(sheet.GetPage(index)->widget());
      ASSERT_NE(area, nullptr);
      EXPECT_EQ(area->verticalScrollBar()->isVisible(), index == 3);
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    }
    // The tall page's last control can be scrolled into view.
    QWidget* last = tall.FindWidget(1101);
    AreaAround(tall.widget())->ensureWidgetVisible(last);
    // The point just below the control, in window coordinates; a bottom equal to the window's
    // height still fits.
    const QPoint bottom = last->mapTo(window, QPoint(0, last->height()));
    EXPECT_LE(bottom.y(), window->height());
    Click(sheet, ui::kIdCancel);
  });
  sheet_.DoModal();
}

// A sheet of the seven settings pages, titled in either language, shows
// every title whole at the size it opens with: no scroll arrows, no tab cut.
TEST_F(PropertySheetTest, EveryTabTitleIsReadableAtTheDefaultSize) {
  const char* const keys[] = {"Tab_State", "Tab_General",        "Tab_Safety_Policy", "Tab_Privacy",
                              "Tab_File",  "Tab_Remote_Control", "Tab_Proxy"};
  for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
    SCOPED_TRACE(locale);
    env_.SetVariable("LC_ALL", locale);
    nvcommon::SelectLanguage(nullptr);
    Log log;
    RecordingSheet sheet(log, 3);
    // The sheet keeps the pages' addresses, so they are allocated one by one: a growing vector of
    // page objects would move them. Declared after the sheet, they are destroyed before it.
    std::vector<std::unique_ptr<RecordingPage>> pages;
    for (const char* key : keys) {
      pages.push_back(std::make_unique<RecordingPage>(kFirstPage, key, log));
      ASSERT_TRUE(sheet.AddPage(pages.back().get()));
      // All seven pages share one template, so the tabs differ only in their titles. Each title is
      // set on the page just added, which is the last index.
      sheet.SetTabTitle(sheet.GetPageCount() - 1, QLMFunction::GetDefineString(key));
    }
    runtime().ExpectSheet([&](ui::PropertySheet& shown) {
      QTabBar* bar = Tabs(shown)->tabBar();
      EXPECT_EQ(shown.GetActiveIndex(), 3) << "opens on the asked page";
      EXPECT_EQ(Tabs(shown)->currentIndex(), 3);
      // QTabBar's scroll arrows are tool buttons among its children, and they show only when the
      // tabs do not fit.
      for (auto* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
      for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        EXPECT_TRUE(bar->rect().contains(tab)) << "the whole tab is on the bar";
        // A tab narrower than its text would show the title cut short, even with the tab itself
        // fully on the bar.
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
      }
      // The tabs may fit the bar while the bar runs past the sheet's edge, so the bar's right end
      // is checked in sheet coordinates too.
      EXPECT_LE(bar->mapTo(shown.widget(), bar->rect().bottomRight()).x(), shown.widget()->width());
      Click(shown, ui::kIdCancel);
    });
    sheet.DoModal();
  }
  // The chosen language outlasts this test, so English is put back for the tests that follow in
  // the same process.
  env_.SetVariable("LC_ALL", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
}

}  // namespace
}  // namespace ui_test
