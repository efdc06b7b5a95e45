/*
 * Shows the user's presence state, own id and visit password, asking the host for them afresh on
 * each redraw. RefreshDisplay is the single path for this: OnInitDialog runs it once the base
 * class has set up the dialog, and it can be run again at any time. The id and the password go
 * straight to their controls, while the state text waits in stateText_ until UpdateData carries it
 * over through DoDataExchange.
 */
#include "settings_window/state_page.h"

#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "ui/data_exchange.h"
#include "ui/edit.h"

namespace {

constexpr int kTemplateId = 181;
constexpr int kMyIdId = 1120;
constexpr int kVisitPasswordId = 30002;
constexpr int kStateId = 1085;

constexpr wchar_t kPlaceholder[] = L"******";

// The text of a presence state; nullptr for one the page does not name.
const char* StateTextKey(int state) {
  switch (state) {
    case 0:
      return "Setting_Dlg_State_Online";
    case 1:
      return "Setting_Dlg_State_Away";
    case 2:
      return "Setting_Dlg_State_DND";
    case 6:
      return "Setting_Dlg_State_Offline";
    default:
      return nullptr;
  }
}

}  // namespace

CQLMSystemSetStatePage::CQLMSystemSetStatePage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {}

CQLMSystemSetStatePage::~CQLMSystemSetStatePage() = default;

bool CQLMSystemSetStatePage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  RefreshDisplay();
  return true;
}

void CQLMSystemSetStatePage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  exchange.Text(kStateId, stateText_);
}

void CQLMSystemSetStatePage::RefreshDisplay() {
  int state = 6;
  // Both must hold: the query succeeds and the state is below 6. State 6, which has a text of its
  // own, counts as logged out.
  const bool loggedIn = QLMFunction::QueryMyState(core(), state) && state < 6;
  if (ui::Control myId = GetItem(kMyIdId); myId.IsValid()) {
    // The host may still name the user who logged out: nobody's id is shown.
    std::wstring uid;
    if (loggedIn) QLMFunction::QueryMyUID(core(), uid);
    myId.SetText(QLMFunction::GetShortUID(uid));
  }
  ShowVisitPassword();
  // A state without a text, such as 3, leaves stateText_ as the last redraw set it.
  if (const char* key = StateTextKey(state)) stateText_ = QLMFunction::GetDefineString(key);
  UpdateData(false);
}

void CQLMSystemSetStatePage::ShowVisitPassword() {
  ui::Edit field = GetItem<ui::Edit>(kVisitPasswordId);
  if (!field.IsValid()) return;
  int allowVisit = 0;
  QLMFunction::GetUserSetting(core(), UserKey::KSAllowVisit, allowVisit);
  field.Enable(allowVisit != 0);
  // Visits refused: the field keeps what it showed.
  if (allowVisit == 0) return;
  int visitType = 0;
  QLMFunction::GetUserSetting(core(), UserKey::KSAllowVisitType, visitType);
  if (visitType != 0) {
    // The placeholder has six characters whatever the length of the fixed password, so the field
    // does not give that away either.
    field.SetPasswordChar(passwordChar_);
    field.SetText(kPlaceholder);
    return;
  }
  std::wstring random;
  QLMFunction::GetUserSetting(core(), UserKey::KSVisitRandomPassword, random);
  // Zero lifts the masking that an earlier redraw may have set for a fixed password.
  field.SetPasswordChar(0);
  field.SetText(random);
}
