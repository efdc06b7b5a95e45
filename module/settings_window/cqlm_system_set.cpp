/*
 * Runs the settings sheet for the host and passes refreshes and notices on to it while it is open.
 * ShowSettingsWnd goes through its checks in order (open sheet, open unlock dialog, toolkit,
 * applicable pages, password) before it builds a sheet and blocks in its modal loop. Calls can
 * come in during that loop, so openSheet_ is set before it starts and is the one link the other
 * methods use.
 */
#include "settings_window/cqlm_system_set.h"

#include <QApplication>

#include "dialogs/dlg_qlm_setting_unlock.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "settings_window/cqlm_system_set_sheet.h"
#include "settings_window/settings_window_factory.h"
#include "ui/native_window.h"
#include "ui/runtime.h"

namespace {

// Restored, shown, raised and activated, and lifted above every other
// window once (topmost, then not) without moving it.
void BringForward(NativeWindow window) {
  ui::BringToFront(window);
  ui::SetTopmost(window, true);
  ui::SetTopmost(window, false);
}

// A plain QCoreApplication, or none at all, makes the cast give null.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

CQLMSystemSet::CQLMSystemSet(qlm_module::ModuleServices& services,
                             settings_window::SheetPageTable pages)
    : services_(services), core_(services.hostCore()), pages_(std::move(pages)) {}

CQLMSystemSet::~CQLMSystemSet() {
  CloseSettingsWnd();
  // The sheet drops its pointer to this service here and so will not call OnSheetGone on a
  // destroyed object.
  if (openSheet_ != nullptr) openSheet_->DetachService();
  openSheet_ = nullptr;
  core_ = nullptr;
}

int CQLMSystemSet::ShowSettingsWnd(NativeWindow parent, int page) {
  parent_ = parent;
  startPage_ = page;
  if (openSheet_ != nullptr) {
    BringForward(openSheet_->GetWindow());
    // A negative page leaves the open sheet on the page it shows.
    if (page >= 0) openSheet_->SetActivePage(page);
    return 1;
  }
  // The password is being asked for by an earlier call that has not returned yet; a second dialog
  // would only repeat the question.
  if (CNVDialog* unlock = services_.openDialogs().settingUnlock) {
    BringForward(unlock->GetWindow());
    return 0;
  }
  // A host without a toolkit application has no windows to show.
  if (!HaveWidgets()) return 0;
  // A local copy, since alive_ itself is gone once the service is destroyed inside a modal loop.
  const std::weak_ptr<bool> alive = alive_;
  const int mode = QLMFunction::GetQLMMode();
  // Checked before the lock, so that nobody is asked for a password when there is no page to show.
  if (settings_window::PageList(pages_, settings_window::IsUserLoggedIn(services_, core_), mode)
          .empty()) {
    ui::MessageBox(parent, QLMFunction::GetDefineString("Setting_Login_First"),
                   QLMFunction::GetDefineString("Norvo"), ui::kIconInformation | ui::kButtonsOk);
    return 0;
  }
  if (!PassSettingsLock() || alive.expired()) return 0;

  auto sheet =
      std::make_unique<CQLMSystemSetSheet>(QLMFunction::GetDefineString("Sheet_Caption_Settings"),
                                           parent, page > 0 ? page : 0, services_, pages_);
  openSheet_ = sheet.get();
  // The core has to come before BuildPages, which uses it to find the login state.
  sheet->SetCore(core_);
  sheet->BuildPages();
  sheet->SetService(this);
  const bool shown = sheet->DoModal() != ui::kResultFailed;
  // The service may have gone while the sheet ran: it detached the sheet
  // then, and nothing of the service may be touched.
  if (!alive.expired()) openSheet_ = nullptr;
  return shown ? 1 : 0;
}

bool CQLMSystemSet::PassSettingsLock() {
  int settingLock = 0;
  QLMFunction::GetUserSetting(core_, UserKey::KSSettingLock, settingLock);
  if (settingLock == 0) return true;
  CDlgQLMSettingUnlock unlock(services_);
  return unlock.DoModal() == ui::kResultOk;
}

// Resets the start page only; a running sheet is ended by DetachService from the destructor.
int CQLMSystemSet::CloseSettingsWnd() {
  startPage_ = 0;
  return 1;
}

void CQLMSystemSet::RefreshPages() {
  if (openSheet_ != nullptr) openSheet_->RefreshPages();
}

void CQLMSystemSet::PostSettingsReceived() {
  if (openSheet_ != nullptr) openSheet_->PostSettingsReceived();
}

void CQLMSystemSet::RefreshStatePage() {
  if (openSheet_ != nullptr) openSheet_->RefreshStatePage();
}

void CQLMSystemSet::OnSheetGone(CQLMSystemSetSheet* sheet) {
  // The comparison keeps a sheet that is not the current one from clearing the pointer to another.
  if (openSheet_ == sheet) openSheet_ = nullptr;
}

namespace qlm_module {

std::unique_ptr<SettingsWindowService> MakeSettingsWindowService(ModuleServices& services) {
  return std::make_unique<CQLMSystemSet>(services);
}

}  // namespace qlm_module
