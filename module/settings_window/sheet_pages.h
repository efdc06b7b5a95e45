// The pages the settings sheet can hold, in sheet order, with the rule that
// puts each into the sheet: the logged-in list, the logged-out list, and
// whether only edition mode 3 shows it.
//
// The sheet's order is State, General, Safety policy, Privacy, File,
// Remote control, Proxy. A new page is one row at its place in
// DefaultSheetPages(): its lists, its mode rule and its factory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/nvs_property_page.h"
#include "services/module_services.h"

namespace settings_window {

enum PageLists : unsigned {
  kLoggedInList = 1,
  kLoggedOutList = 2,
};

struct SheetPageRow {
  unsigned lists = 0;
  // Shown only in edition mode 3 (the State page).
  bool onlyInMode3 = false;
  // Shows live state: redrawn when a user setting changes (event 702).
  bool showsState = false;
  // Makes the page with the services it is to use.
  std::function<std::unique_ptr<CNVSPropertyPage>(qlm_module::ModuleServices&)> create;
};

using SheetPageTable = std::vector<SheetPageRow>;

// The pages that exist.
SheetPageTable DefaultSheetPages();

// The rows of `table` in the list for the login state and edition mode, in order.
std::vector<std::size_t> PageList(const SheetPageTable& table, bool loggedIn, int mode);

}  // namespace settings_window

namespace settings_window {

// Whether a user is logged in: the store exists and the host reports a
// state below 6 (online, away, do not disturb).
bool IsUserLoggedIn(const qlm_module::ModuleServices& services, qlm::IAppCore* core);

}  // namespace settings_window
