// CQLMSystemSetSheet: the settings window, a property sheet whose pages
// follow the edition mode and the login state. It owns one object per page
// row for its whole life, in the sheet or not. While its window exists it is
// registered with the lock service (locking hides it), and its destruction
// tells the host with event 711. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/lock_registration.h"
#include "services/module_services.h"
#include "settings_window/sheet_pages.h"
#include "ui/property_sheet.h"

class QObject;
class CQLMSystemSet;

class CQLMSystemSetSheet final : public ui::PropertySheet {
 public:
  CQLMSystemSetSheet(const std::wstring& caption, NativeWindow parent, int startPage,
                     qlm_module::ModuleServices& services,
                     const settings_window::SheetPageTable& pages);
  ~CQLMSystemSetSheet() override;

  // The service that opened the sheet; it is told when the window goes.
  void SetService(CQLMSystemSet* service) { service_ = service; }
  CQLMSystemSet* service() const { return service_; }
  // The host core, for the sheet and the pages that keep it.
  void SetCore(qlm::IAppCore* core);
  // The service is going while the sheet is open: forget it and the core
  // (the host's services are about to go too), and close as by Cancel.
  void DetachService();

  // Adds the pages of the current mode and login state.
  void BuildPages();
  // After a login change (events 153, 1200): in edition mode 3 the page
  // list follows the login state; a sheet left without pages closes.
  void RefreshPages();
  // Redraws the pages that show live state, when they have a window.
  void RefreshStatePage();
  // Queues the "settings received" message for the sheet's event loop.
  void PostSettingsReceived();
  // Tells the user that new settings arrived and closes without applying.
  // A second message while the notice is on screen is ignored. 0.
  int OnSettingsReceived();

  // Every page's changes are saved together, once per file, after all pages
  // applied; when a save fails, the user is told once and no value changed,
  // and every page keeps its edits pending for the next Apply.
  bool Apply() override;

  bool loggedIn() const { return loggedIn_; }
  // The page object of table row `row`.
  CNVSPropertyPage* PageOfRow(std::size_t row) const;

 protected:
  common::Status OnCreate() override;
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  // The table rows of the pages now in the sheet, in order.
  std::vector<std::size_t> RowsInSheet() const;
  void AddRow(std::size_t row);
  void TranslateTabTitles();
  void GiveOwnTaskbarEntry();
  void SetIcons();

  qlm_module::ModuleServices& services_;
  qlm::IAppCore* core_ = nullptr;
  CQLMSystemSet* service_ = nullptr;
  settings_window::SheetPageTable table_;
  std::vector<std::unique_ptr<CNVSPropertyPage>> pages_;  // one per table row
  bool loggedIn_ = false;
  bool noticeBusy_ = false;
  dialogs::LockRegistration registration_;
  // The receiver of queued messages; going with the sheet, it drops them.
  std::unique_ptr<QObject> messages_;
};
