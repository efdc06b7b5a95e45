/*
 * Builds the modal settings sheet from a table of page rows and keeps it in step with the login
 * state and its service. The constructor creates a page for each row, so pages_ and table_ share
 * one index, but only the rows that PageList picks become tabs. SetCore has to precede BuildPages,
 * which reads the login state through the core. Apply puts the changes of the pages under one
 * commit. Either side can end the link to the service: DetachService when the service goes,
 * OnSheetGone when the window does.
 */
#include "settings_window/cqlm_system_set_sheet.h"

#include <QIcon>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include "nvcommon/edition_mode.h"
#include "nvcommon/oem_icon.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "os/environment.h"
#include "qlm/events.h"
#include "services/lock_service.h"
#include "services/setting_changes.h"
#include "settings_window/cqlm_system_set.h"
#include "ui/native_window.h"
#include "ui/runtime.h"

namespace {

// The module's own icons, used when the installation brings none.
constexpr int kBigIconId = 999;
constexpr int kSmallIconId = 138;

QPixmap ModuleIcon(int resourceId) {
  return QPixmap(QString::fromStdString(os::AppDirectory() + "resources/icons/" +
                                        std::to_string(resourceId) + ".png"));
}

// An icon of the installation wins and brings all its sizes; the module's own is looked up only
// when there is none. A file that cannot be loaded gives a null pixmap, which is left out.
void AddIcon(QIcon& icon, int oemSize, int resourceId) {
  const QIcon oem = QLMFunction::LoadOEMAppIcon(oemSize);
  if (!oem.isNull()) {
    for (const QSize& size : oem.availableSizes()) icon.addPixmap(oem.pixmap(size));
    return;
  }
  const QPixmap own = ModuleIcon(resourceId);
  if (!own.isNull()) icon.addPixmap(own);
}

}  // namespace

CQLMSystemSetSheet::CQLMSystemSetSheet(const std::wstring& caption, NativeWindow parent,
                                       int startPage, qlm_module::ModuleServices& services,
                                       const settings_window::SheetPageTable& pages)
    : ui::PropertySheet(caption, parent, startPage),
      services_(services),
      table_(pages),
      messages_(std::make_unique<QObject>()) {
  // Keeps the table's order, because the other methods use a row number to index both lists.
  for (const settings_window::SheetPageRow& entry : table_)
    pages_.push_back(entry.create(services_));
}

// The tabs are taken out while the pages still exist: pages_ is destroyed before the base class,
// which would otherwise be left holding pointers to deleted pages.
CQLMSystemSetSheet::~CQLMSystemSetSheet() {
  while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CQLMSystemSetSheet::SetCore(qlm::IAppCore* core) {
  core_ = core;
  // Reaches the pages outside the sheet as well, since RefreshPages may add them later.
  for (auto& page : pages_) page->SetCore(core);
}

// The pointer is cleared first, so that OnDestroy no longer calls the service. The close is
// posted, not done at once, because the sheet's modal loop may still be running further up the
// stack.
void CQLMSystemSetSheet::DetachService() {
  service_ = nullptr;
  SetCore(nullptr);
  if (IsWindow()) ui::PostClose(GetWindow());
}

// Takes a table row, not a tab index; the two differ as soon as a row is left out of the sheet.
CNVSPropertyPage* CQLMSystemSetSheet::PageOfRow(std::size_t row) const {
  return row < pages_.size() ? pages_[row].get() : nullptr;
}

// Maps the tabs back to table rows in tab order: tabs showing the pages of rows 0 and 3 give {0,
// 3}.
std::vector<std::size_t> CQLMSystemSetSheet::RowsInSheet() const {
  std::vector<std::size_t> rows;
  for (int index = 0; index < GetPageCount(); ++index) {
    for (std::size_t row = 0; row < pages_.size(); ++row) {
      if (pages_[row].get() == GetPage(index)) rows.push_back(row);
    }
  }
  return rows;
}

void CQLMSystemSetSheet::AddRow(std::size_t row) { AddPage(pages_[row].get()); }

void CQLMSystemSetSheet::BuildPages() {
  // Remembered so that RefreshPages can tell whether the login state has changed since.
  loggedIn_ = settings_window::IsUserLoggedIn(services_, core_);
  for (std::size_t row : settings_window::PageList(table_, loggedIn_, QLMFunction::GetQLMMode()))
    AddRow(row);
}

void CQLMSystemSetSheet::RefreshPages() {
  const int mode = QLMFunction::GetQLMMode();
  const bool loggedIn = settings_window::IsUserLoggedIn(services_, core_);
  // The set of tabs is rebuilt in this edition mode only, and only on a change of login state;
  // otherwise just the state pages are refreshed.
  if (mode == nvcommon::kEditionUICore && loggedIn != loggedIn_) {
    const std::vector<std::size_t> wanted = settings_window::PageList(table_, loggedIn, mode);
    const std::vector<std::size_t> current = RowsInSheet();
    // The leading pages both lists share stay; the rest is replaced, last
    // page first.
    std::size_t kept = 0;
    while (kept < current.size() && kept < wanted.size() && current[kept] == wanted[kept]) ++kept;
    // With current {0, 1, 4} and wanted {0, 1, 2, 4}, kept is 2: row 4 is removed, then rows 2 and
    // 4 are added, which puts them in the wanted order.
    for (std::size_t i = current.size(); i > kept; --i) RemovePage(pages_[current[i - 1]].get());
    for (std::size_t i = kept; i < wanted.size(); ++i) AddRow(wanted[i]);
    loggedIn_ = loggedIn;
    // OnInitDialog translated only the tabs that existed then; the added ones need it now.
    TranslateTabTitles();
    // Nothing is left to edit in this login state.
    if (GetPageCount() == 0 && IsWindow()) ui::PostClose(GetWindow());
  }
  RefreshStatePage();
}

void CQLMSystemSetSheet::RefreshStatePage() {
  for (std::size_t row = 0; row < table_.size(); ++row) {
    // A page whose window has not been made has nothing to redraw.
    if (table_[row].showsState && pages_[row]->IsWindow()) pages_[row]->RefreshDisplay();
  }
}

void CQLMSystemSetSheet::PostSettingsReceived() {
  // Queued, so the caller returns before the message box opens. messages_ is the context object:
  // once it is destroyed with the sheet, a call still waiting is dropped.
  QMetaObject::invokeMethod(
      messages_.get(), [this] { OnSettingsReceived(); }, Qt::QueuedConnection);
}

bool CQLMSystemSetSheet::Apply() {
  std::vector<CNVSPropertyPage*> modified;
  // Noted before the base class applies the pages, since applying may reset their modified state,
  // which is needed again if the commit fails.
  for (auto& page : pages_) {
    if (page->IsWindow() && page->IsModified()) modified.push_back(page.get());
  }
  qlm_module::SettingChangesScope together(services_.settingChanges());
  // What the pages before a refusing one applied is saved as well.
  const bool applied = ui::PropertySheet::Apply();
  // When the commit succeeds, the answer is still that of the pages: false if one of them refused.
  if (together.Commit()) return applied;
  // The edits stay pending, so that the next Apply writes them again.
  for (auto& page : pages_) {
    if (page->IsWindow()) page->OnSaveFailed();
  }
  for (CNVSPropertyPage* page : modified) page->SetModified();
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString("Msg_Setting_Not_Saved"),
                 QLMFunction::GetDefineString("Notify"), ui::kIconError | ui::kButtonsOk);
  return false;
}

int CQLMSystemSetSheet::OnSettingsReceived() {
  // The message is the window's: without a window nothing receives it.
  if (noticeBusy_ || !IsWindow()) return 0;
  // The message box runs its own event loop, in which another queued notice can arrive; the flag
  // keeps a second box from opening over the first.
  noticeBusy_ = true;
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString("Receive_New_Settings"),
                 QLMFunction::GetDefineString("Notify"), ui::kIconInformation | ui::kButtonsOk);
  noticeBusy_ = false;
  // As Cancel: no page applies what it holds.
  if (IsWindow()) ui::PostClose(GetWindow());
  return 0;
}

common::Status CQLMSystemSetSheet::OnCreate() {
  common::Status created = ui::PropertySheet::OnCreate();
  // Without a created window there is nothing to style or register, so the steps below are
  // skipped.
  if (!created.ok()) return created;
  GiveOwnTaskbarEntry();
  SetIcons();
  registration_.Register(services_, GetWindow());
  return common::Status::Ok();
}

void CQLMSystemSetSheet::GiveOwnTaskbarEntry() {
  // A normal window rather than a dialog gets its own task-bar entry; it
  // stays above its parent (the transient parent) and modal to it only.
  QWidget* window = widget();
  Qt::WindowFlags flags = window->windowFlags();
  // Only the window type bits are exchanged; the hint flags stay as they were.
  flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
  // setWindowFlags() would recreate the native window under a new id.
  window->overrideWindowFlags(flags);
  // overrideWindowFlags() changes only what the widget has stored, so an existing native window is
  // told separately.
  if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
  window->setWindowModality(Qt::WindowModal);
}

void CQLMSystemSetSheet::SetIcons() {
  QIcon icon;
  AddIcon(icon, 1, kBigIconId);
  AddIcon(icon, 0, kSmallIconId);
  if (!icon.isNull()) widget()->setWindowIcon(icon);
}

bool CQLMSystemSetSheet::OnInitDialog() {
  const bool result = ui::PropertySheet::OnInitDialog();
  int managed = 0;
  QLMFunction::GetUserSetting(core_, UserKey::KSExtSyncSettings, managed);
  // Any value other than 0 replaces the caption given to the constructor.
  if (managed != 0) SetWindowText(QLMFunction::GetDefineString("Lock_Settings_Caption"));
  TranslateTabTitles();
  // The sheet's own buttons speak the client's language, not the toolkit's.
  GetItem(ui::kIdOk).SetText(QLMFunction::GetDefineString("Btn_OK"));
  GetItem(ui::kIdCancel).SetText(QLMFunction::GetDefineString("Btn_Cancel"));
  GetItem(ui::kIdApply).SetText(QLMFunction::GetDefineString("Btn_Apply"));
  return result;
}

void CQLMSystemSetSheet::TranslateTabTitles() {
  for (int index = 0; index < GetPageCount(); ++index) {
    std::wstring title = GetTabTitle(index);
    // A title the lookup does not know stays as it is.
    if (QLMFunction::GetXDlgRes(title)) SetTabTitle(index, title);
  }
}

void CQLMSystemSetSheet::OnDestroy() {
  // The registration and the service are released before the event goes out, so the service no
  // longer points to this sheet when the event is sent. The base class comes last.
  registration_.Unregister(services_);
  if (service_ != nullptr) service_->OnSheetGone(this);
  QLMFunction::NotifyEvent(core_, qlm::kEventSettingsSheetClosed, 0, 0, qlm::kEventFlag);
  ui::PropertySheet::OnDestroy();
}
