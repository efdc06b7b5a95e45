// A tabbed dialog of PropertyPages with OK, Cancel and Apply (command ids 1,
// 2 and kIdApply), run modally through the runtime like any ui::Dialog.
//
// Apply and OK first ask the active page to let go (OnKillActive), then call
// OnApply of every page that has been created, in page order, stopping at
// the first refusal; OK ends the sheet only when all accepted. Cancel, the
// close box and a posted close apply nothing. Pages are created when they
// are first shown. Hooks: OnCreate (the window exists, no page yet),
// OnInitDialog (the base shows the start page), OnDestroy (before the pages'
// windows go). The sheet is at least as wide as its row of tabs, so every
// tab title is shown whole. It is sized once, when it opens, for its largest
// page and to fit the available area of its owner's screen (the primary
// one without an owner); a page that has less room than it asks for
// scrolls, and showing another page never changes the sheet's size.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "ui/dialog.h"

class QPushButton;
class QTabWidget;

namespace ui {

class PropertyPage;

inline constexpr int kIdApply = 0x3021;

class PropertySheet : public Dialog {
 public:
  explicit PropertySheet(const std::wstring& caption = {}, NativeWindow parent = 0,
                         int startPage = 0);
  ~PropertySheet() override;

  // False when the page is null, already in a sheet, or its template
  // cannot be read. A page added to an open sheet gets its tab at once.
  bool AddPage(PropertyPage* page);
  // Destroys the page's window (the object stays its creator's); the next
  // page becomes active when the removed one was.
  bool RemovePage(PropertyPage* page);
  bool RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  int GetPageIndex(const PropertyPage* page) const;

  // Before the window exists these name the start page.
  int GetActiveIndex() const;
  PropertyPage* GetActivePage() const;
  bool SetActivePage(int index);
  bool SetActivePage(PropertyPage* page);

  // A page's tab title: its template's windowTitle until changed.
  std::wstring GetTabTitle(int index) const;
  bool SetTabTitle(int index, const std::wstring& title);

  // What the Apply button does; true when every created page accepted.
  // Virtual so that a sheet can make the pages' changes one unit.
  virtual bool Apply();
  bool IsApplyEnabled() const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int id) override;

 private:
  friend class PropertyPage;

  class PageArea;
  struct Entry {
    PropertyPage* page;
    std::wstring title;
    QPointer<PageArea> area;  // the tab's widget, holding the page once created
  };

  LoadedTemplate BuildWindow(QWidget* parentWidget) override;
  void OnWindowTeardown() override;
  void AddTab(Entry& entry);
  void FitToScreen();
  void OnTabChanged(int index);
  bool SwitchTo(int index);
  void Activate(int index);
  void ForgetPage(PropertyPage* page);
  void UpdateApplyButton();

  std::vector<Entry> pages_;
  int startPage_;
  int activeIndex_ = -1;
  bool tabsBuilt_ = false;
  QPointer<QTabWidget> tabs_;
  QPointer<QPushButton> applyButton_;
};

}  // namespace ui
