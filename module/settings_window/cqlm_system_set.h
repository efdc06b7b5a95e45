// CQLMSystemSet: the settings window service, published as "systemset_wnd".
//
// ShowSettingsWnd opens at most one sheet: it brings an open one forward,
// asks for the settings password first while the settings are protected,
// and runs the sheet modally with the pages of the edition mode and the
// login state. With nobody logged in no page applies yet, so it says so
// instead of opening an empty sheet.
//
// It answers 1 only when a sheet was shown (and has closed) or brought
// forward. Without a toolkit application (a command-line host), or when the
// sheet's window cannot be made, nothing was shown and it answers 0: hosts
// (the reference host's settings command among them) take 1 as "shown".
//
// The service may go (module shutdown) while its sheet is still running:
// it then detaches the sheet, which closes, and ShowSettingsWnd returns
// without touching the service again. UI thread only.
#pragma once

#include <memory>

#include "qlm/system_set.h"
#include "services/module_services.h"
#include "services/settings_window_service.h"
#include "settings_window/sheet_pages.h"

class CQLMSystemSetSheet;

class CQLMSystemSet final : public qlm::IQLMSystemSet, public qlm_module::SettingsWindowService {
 public:
  // Keeps the services' core for the pages.
  explicit CQLMSystemSet(
      qlm_module::ModuleServices& services,
      settings_window::SheetPageTable pages = settings_window::DefaultSheetPages());
  ~CQLMSystemSet() override;
  CQLMSystemSet(const CQLMSystemSet&) = delete;
  CQLMSystemSet& operator=(const CQLMSystemSet&) = delete;

  // qlm::IQLMSystemSet
  int ShowSettingsWnd(NativeWindow parent, int page) override;
  int CloseSettingsWnd() override;

  // qlm_module::SettingsWindowService
  qlm::IQLMSystemSet& Published() override { return *this; }
  void RefreshPages() override;
  void PostSettingsReceived() override;
  void RefreshStatePage() override;

  // From the sheet, as its window is destroyed.
  void OnSheetGone(CQLMSystemSetSheet* sheet);

  CQLMSystemSetSheet* openSheet() const { return openSheet_; }
  NativeWindow parentWindow() const { return parent_; }
  int startPage() const { return startPage_; }

 private:
  // False when the settings are protected and the password was not given.
  bool PassSettingsLock();

  qlm_module::ModuleServices& services_;
  qlm::IAppCore* core_;
  settings_window::SheetPageTable pages_;
  CQLMSystemSetSheet* openSheet_ = nullptr;
  NativeWindow parent_ = 0;
  int startPage_ = 0;
  // Expires with the service, for calls still running its modal loops.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
