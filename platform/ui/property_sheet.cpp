#include "ui/property_sheet.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "ui/dialog_window.h"
#include "ui/property_page.h"

namespace ui {
namespace {

// A page's controls join the focus chain when the page is created, after
// the sheet's buttons; Tab should run through the page first.
void MoveToEndOfTabOrder(QWidget* root, std::initializer_list<QWidget*> widgets) {
  // The focus chain is a ring, so the widget before the root is the last one, and each button is
  // linked behind it in turn. The order tabs, OK, Cancel, Apply, edit becomes tabs, edit, OK,
  // Cancel, Apply.
  QWidget* previous = root->previousInFocusChain();
  for (QWidget* widget : widgets) {
    if (widget == nullptr || widget == previous) continue;
    QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// What the window system adds around a window, until the sheet's own frame
// is known: that of a window already shown, else the guess Qt's dialogs
// place themselves by.
QSize FrameGuess() {
  for (QWindow* shown : QGuiApplication::topLevelWindows()) {
    if (!shown->isVisible()) continue;
    const QSize extra = shown->frameGeometry().size() - shown->geometry().size();
    if (extra.width() > 0 && extra.height() > 0) return extra;
  }
  return {10, 40};
}

}  // namespace

// A tab's page area: it asks for the size of its page, and scrolls the page
// when the sheet has less room than that, so that no page ever grows the
// sheet.
class PropertySheet::PageArea final : public QScrollArea {
 public:
  PageArea() {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab runs from control to control; the area brings each into view.
    setFocusPolicy(Qt::NoFocus);
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    setWidget(holder);
    // The tab's own background shows through, as it did behind the page.
    viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);
  }

  QWidget* holder() const { return widget(); }
  void SetPageSize(QSize size) {
    pageSize_ = size;
    updateGeometry();
  }
  QSize sizeHint() const override { return pageSize_.isValid() ? pageSize_ : QSize(0, 0); }

 private:
  QSize pageSize_;
};

// The start page is stored as given, since no page exists yet, and clamped on use: 7 with three
// pages opens index 2.
PropertySheet::PropertySheet(const std::wstring& caption, NativeWindow parent, int startPage)
    : Dialog(0, parent), startPage_(startPage) {
  SetWindowText(caption);
}

PropertySheet::~PropertySheet() {
  // Deleting the tabs below (in the base) would report tab changes to a
  // sheet that is already half gone.
  if (tabs_) QObject::disconnect(tabs_, nullptr, nullptr, nullptr);
  // A page that outlives the sheet would otherwise call ForgetPage() on it from its destructor.
  for (Entry& entry : pages_) entry.page->sheet_ = nullptr;
}

LoadedTemplate PropertySheet::BuildWindow(QWidget* parentWidget) {
  auto window = std::make_unique<DialogWindow>(parentWidget);
  auto* layout = new QVBoxLayout(window.get());
  auto* tabs = new QTabWidget(window.get());
  // Every page's name stays whole and in view: the sheet is never narrower
  // than its row of tabs, so the bar needs no scroll arrows.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  layout->addWidget(tabs);
  // The toolkit's standard buttons, in the platform's order and language.
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, window.get());
  layout->addWidget(buttons);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QString::fromStdString(ControlObjectName(kIdOk)));
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)
      ->setObjectName(QString::fromStdString(ControlObjectName(kIdCancel)));
  QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
  apply->setObjectName(QString::fromStdString(ControlObjectName(kIdApply)));
  apply->setEnabled(false);
  // The box stands in the focus chain for its first button; without this
  // Tab would jump from the tab bar to OK over the pages (see
  // MoveToEndOfTabOrder).
  buttons->setFocusProxy(nullptr);

  // Sized when the derived sheet has given the tabs and buttons their texts.
  window->SetBeforeFirstShow([this] { FitToScreen(); });
  QObject::connect(tabs, &QTabWidget::currentChanged, window.get(),
                   [this](int index) { OnTabChanged(index); });
  tabs_ = tabs;
  applyButton_ = apply;
  tabsBuilt_ = false;
  activeIndex_ = -1;
  return {common::Status::Ok(), std::move(window)};
}

bool PropertySheet::OnInitDialog() {
  {
    const QSignalBlocker quiet(tabs_.data());
    for (Entry& entry : pages_) AddTab(entry);
  }
  // Set before Activate(), so that a page asking for the active index from its OnSetActive() gets
  // activeIndex_ and not the start page.
  tabsBuilt_ = true;
  if (!pages_.empty()) Activate(std::clamp(startPage_, 0, GetPageCount() - 1));
  UpdateApplyButton();
  return true;
}

void PropertySheet::FitToScreen() {
  QWidget* window = widget();
  QWidget* owner = window->parentWidget();
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize room = screen->availableGeometry().size() - FrameGuess();
  window->resize(window->sizeHint().boundedTo(room).expandedTo(window->minimumSizeHint()));
}

// The entries stay in pages_, so the page list survives the window and GetActiveIndex() falls back
// to the start page.
void PropertySheet::OnWindowTeardown() {
  if (tabs_) QObject::disconnect(tabs_, nullptr, nullptr, nullptr);
  for (Entry& entry : pages_) {
    if (entry.page->IsWindow()) entry.page->DestroyWindow();
  }
  tabsBuilt_ = false;
  activeIndex_ = -1;
}

void PropertySheet::AddTab(Entry& entry) {
  auto* area = new PageArea();
  area->SetPageSize(entry.page->MeasureSize());
  entry.area = area;
  tabs_->addTab(area, QString::fromStdWString(entry.title));
}

bool PropertySheet::AddPage(PropertyPage* page) {
  if (page == nullptr || page->sheet_ != nullptr) return false;
  // Read before anything is changed, so a failure leaves both page and sheet as they were.
  std::optional<std::wstring> title = ReadTemplateTitle(page->templateId());
  if (!title) return false;
  page->sheet_ = this;
  page->modified_ = false;
  pages_.push_back(Entry{page, *title, nullptr});
  if (tabsBuilt_ && tabs_) {
    const bool first = pages_.size() == 1;
    {
      const QSignalBlocker quiet(tabs_.data());
      AddTab(pages_.back());
    }
    // With no other page there is nothing active yet, and the blocked signal did not activate this
    // one.
    if (first) Activate(0);
  }
  return true;
}

bool PropertySheet::RemovePage(PropertyPage* page) { return RemovePage(GetPageIndex(page)); }

bool PropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  PropertyPage* page = pages_[index].page;
  // The window goes while the page still knows its sheet; ForgetPage() then cuts the link and
  // removes the tab.
  if (page->IsWindow()) page->DestroyWindow();
  ForgetPage(page);
  return true;
}

void PropertySheet::ForgetPage(PropertyPage* page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  const bool wasActive = index == activeIndex_;
  if (QWidget* area = pages_[index].area) {
    if (tabs_) {
      const QSignalBlocker quiet(tabs_.data());
      tabs_->removeTab(tabs_->indexOf(area));
    }
    // Later: the call may come from one of the page's own handlers.
    area->hide();
    area->deleteLater();
  }
  page->sheet_ = nullptr;
  page->modified_ = false;
  pages_.erase(pages_.begin() + index);

  if (!tabsBuilt_) {
    if (startPage_ > index) --startPage_;
  } else if (wasActive) {
    activeIndex_ = -1;
    if (!pages_.empty()) Activate(std::min(index, GetPageCount() - 1));
  } else if (activeIndex_ > index) {
    --activeIndex_;
  }
  UpdateApplyButton();
}

PropertyPage* PropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index].page : nullptr;
}

// Null or a page of another sheet gives -1, which the overloads taking a page pass on to the range
// check of their index versions.
int PropertySheet::GetPageIndex(const PropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (pages_[i].page == page) return i;
  }
  return -1;
}

int PropertySheet::GetActiveIndex() const {
  if (tabsBuilt_) return activeIndex_;
  if (pages_.empty()) return -1;
  return std::clamp(startPage_, 0, GetPageCount() - 1);
}

PropertyPage* PropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (!tabsBuilt_) {
    startPage_ = index;
    return true;
  }
  return SwitchTo(index);
}

bool PropertySheet::SetActivePage(PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void PropertySheet::OnTabChanged(int index) {
  // The user picked a tab; the tab bar has already moved.
  if (!tabsBuilt_ || index == activeIndex_) return;
  // After a refusal activeIndex_ still names the old page, and the bar is moved back to it.
  if (!SwitchTo(index) && tabs_) {
    const QSignalBlocker quiet(tabs_.data());
    tabs_->setCurrentIndex(activeIndex_);
  }
}

bool PropertySheet::SwitchTo(int index) {
  if (index == activeIndex_) return true;
  PropertyPage* leaving = GetPage(activeIndex_);
  // Asked before anything moves, so a refusal needs no undoing here. A page without a window has
  // no controls to save and is not asked.
  if (leaving != nullptr && leaving->IsWindow() && !leaving->OnKillActive()) return false;
  const int previous = activeIndex_;
  Activate(index);
  // Activate() returns nothing; a new page's refusal shows only in activeIndex_ having gone back.
  if (activeIndex_ != index && previous >= 0) return false;
  return true;
}

void PropertySheet::Activate(int index) {
  const int previous = activeIndex_;
  Entry& entry = pages_[index];
  PropertyPage* page = entry.page;
  if (!page->IsWindow() && entry.area && page->CreateWithin(entry.area->holder()).ok()) {
    entry.area->SetPageSize(page->MeasureSize());
    MoveToEndOfTabOrder(widget(), {FindWidget(kIdOk), FindWidget(kIdCancel), applyButton_.data()});
  }
  if (tabs_) {
    const QSignalBlocker quiet(tabs_.data());
    tabs_->setCurrentIndex(index);
  }
  activeIndex_ = index;
  if (!page->OnSetActive() && previous >= 0 && previous < GetPageCount() && previous != index) {
    activeIndex_ = previous;
    if (tabs_) {
      const QSignalBlocker quiet(tabs_.data());
      tabs_->setCurrentIndex(previous);
    }
  }
}

std::wstring PropertySheet::GetTabTitle(int index) const {
  if (index < 0 || index >= GetPageCount()) return {};
  return pages_[index].title;
}

bool PropertySheet::SetTabTitle(int index, const std::wstring& title) {
  if (index < 0 || index >= GetPageCount()) return false;
  Entry& entry = pages_[index];
  entry.title = title;
  if (tabs_ && entry.area)
    tabs_->setTabText(tabs_->indexOf(entry.area), QString::fromStdWString(title));
  return true;
}

bool PropertySheet::Apply() {
  PropertyPage* active = GetActivePage();
  if (active != nullptr && active->IsWindow() && !active->OnKillActive()) return false;
  // A snapshot: a page's OnApply may add or remove pages.
  std::vector<PropertyPage*> created;
  for (const Entry& entry : pages_) {
    if (entry.page->IsWindow()) created.push_back(entry.page);
  }
  for (PropertyPage* page : created) {
    // An earlier OnApply() may have removed or even deleted this page; the lookup compares
    // pointers only and never reads through them.
    if (GetPageIndex(page) < 0) continue;
    if (!page->OnApply()) return false;
  }
  // Flags are cleared only once all have accepted. If the second of two pages refuses, the first
  // keeps its flag and its OnApply() runs again next time.
  for (Entry& entry : pages_) entry.page->modified_ = false;
  UpdateApplyButton();
  return true;
}

bool PropertySheet::IsApplyEnabled() const { return applyButton_ && applyButton_->isEnabled(); }

// Does nothing while there is no button; OnInitDialog() calls it again to catch pages marked
// modified before then.
void PropertySheet::UpdateApplyButton() {
  if (!applyButton_) return;
  const bool modified =
      std::any_of(pages_.begin(), pages_.end(), [](const Entry& e) { return e.page->modified_; });
  applyButton_->setEnabled(modified);
}

void PropertySheet::OnOK() {
  if (Apply()) EndDialog(kResultOk);
}

bool PropertySheet::OnCommand(int id) {
  if (id == kIdApply) {
    // The result is dropped: the command counts as handled even when a page refuses, and the sheet
    // stays open either way.
    Apply();
    return true;
  }
  return Dialog::OnCommand(id);
}

}  // namespace ui
