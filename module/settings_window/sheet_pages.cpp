#include "settings_window/sheet_pages.h"

#include "nvcommon/edition_mode.h"
#include "nvcommon/qlm_function.h"
#include "settings_window/file_page.h"
#include "settings_window/general_page.h"
#include "settings_window/privacy_page.h"
#include "settings_window/proxy_page.h"
#include "settings_window/safety_policy_page.h"
#include "settings_window/state_page.h"
#include "settings_window/vnc_page.h"

namespace settings_window {

SheetPageTable DefaultSheetPages() {
  SheetPageTable table;
  // In both lists but bound to one edition mode, so in other modes this row is left out whether or
  // not a user is logged in.
  table.push_back(
      {kLoggedInList | kLoggedOutList, true, true, [](qlm_module::ModuleServices& services) {
         return std::make_unique<CQLMSystemSetStatePage>(services);
       }});
  table.push_back({kLoggedInList, false, false, [](qlm_module::ModuleServices& services) {
                     return std::make_unique<CQLMSystemSetGeneralPage>(services);
                   }});
  table.push_back({kLoggedInList, false, false, [](qlm_module::ModuleServices& services) {
                     return std::make_unique<CQLMSystemSetSafetyPolicyPage>(services);
                   }});
  table.push_back({kLoggedInList, false, false, [](qlm_module::ModuleServices& services) {
                     return std::make_unique<CQLMSystemSetPrivacyPage>(services);
                   }});
  table.push_back({kLoggedInList, false, false, [](qlm_module::ModuleServices& services) {
                     return std::make_unique<CQLMSystemSetFilePage>(services);
                   }});
  table.push_back({kLoggedInList, false, false, [](qlm_module::ModuleServices& services) {
                     return std::make_unique<CQLMSystemSetVNCPage>(services);
                   }});
  table.push_back(
      {kLoggedInList | kLoggedOutList, false, false, [](qlm_module::ModuleServices& services) {
         return std::make_unique<CSettingProxyDlg>(services);
       }});
  return table;
}

// With the default table, a logged-out user gets {6} (Proxy), or {0, 6} in the kEditionUICore
// mode; a logged-in user gets 1 to 6, or 0 to 6.
std::vector<std::size_t> PageList(const SheetPageTable& table, bool loggedIn, int mode) {
  const unsigned list = loggedIn ? kLoggedInList : kLoggedOutList;
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < table.size(); ++row) {
    const SheetPageRow& entry = table[row];
    if ((entry.lists & list) != 0 && (!entry.onlyInMode3 || mode == nvcommon::kEditionUICore))
      rows.push_back(row);
  }
  return rows;
}

}  // namespace settings_window

namespace settings_window {

bool IsUserLoggedIn(const qlm_module::ModuleServices& services, qlm::IAppCore* core) {
  // Starts as offline, and 6 fails the test below. Without a store the host is not asked at all.
  int state = 6;
  return services.settingStore() != nullptr && QLMFunction::QueryMyState(core, state) && state < 6;
}

}  // namespace settings_window
