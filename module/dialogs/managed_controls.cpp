/*
 * Looks a control id up in a sorted constant table to get the name of its setting, asks the
 * services whether that setting is managed, and overrides the caller's wish if it is. Several
 * controls may share one setting, such as a password field and its companions, and are then
 * disabled together.
 */
#include "dialogs/managed_controls.h"

#include <algorithm>
#include <iterator>

#include "nvcommon/setting_catalogue.h"
#include "ui/control.h"

namespace {

using nvcommon::SettingFamily;

// `family` tells whether `id` is an AppKey or a UserKey, and so which name function may be given
// it.
struct ManagedControl {
  unsigned controlId;
  SettingFamily family;
  int id;
};

// Sorted by control id.
constexpr ManagedControl kManagedControls[] = {
    {1028, SettingFamily::kApplication, AppKey::KSAutoStart},
    {1030, SettingFamily::kApplication, AppKey::KSAutoHideRun},
    {1031, SettingFamily::kUser, UserKey::KSAutoLockRun},
    {1036, SettingFamily::kUser, UserKey::KSVisitPassword},
    {1037, SettingFamily::kUser, UserKey::KSVisitPassword},
    {1038, SettingFamily::kUser, UserKey::KSSettingLock},
    {1039, SettingFamily::kUser, UserKey::KSVisitPassword},
    {1044, SettingFamily::kUser, UserKey::KSFileTransferType},
    {1045, SettingFamily::kUser, UserKey::KSVisitPassword},
    {1046, SettingFamily::kUser, UserKey::KSFileTransferType},
    {1066, SettingFamily::kUser, UserKey::KSUnlockPassword},
    {1068, SettingFamily::kUser, UserKey::KSDisnotifyRemoteCtrl},
    {1069, SettingFamily::kUser, UserKey::KSDisnotifyRemoteFile},
    {1070, SettingFamily::kUser, UserKey::KSDisnotifyFirendSub},
    {1072, SettingFamily::kUser, UserKey::KSDisnotifySysInfo},
    {1073, SettingFamily::kUser, UserKey::KSDisnotifyFriendState},
    {1078, SettingFamily::kUser, UserKey::KSForceTCPTrans},
    {1092, SettingFamily::kUser, UserKey::KSVNCREMOVEWALLPAPER},
    {1093, SettingFamily::kUser, UserKey::KSVNCREMOVEAERO},
    {1094, SettingFamily::kUser, UserKey::KSVNCREMOVEDRAGMODE},
    {1124, SettingFamily::kUser, UserKey::KSVisitPassword},
    {1125, SettingFamily::kUser, UserKey::KSSettingUnlockPwd},
    {1126, SettingFamily::kUser, UserKey::KSSettingUnlockPwd},
};

}  // namespace

const wchar_t* ManagedControlKey(unsigned controlId) {
  // Binary search, so an entry added out of order could be missed and its control would stay
  // enabled.
  auto it = std::lower_bound(
      std::begin(kManagedControls), std::end(kManagedControls), controlId,
      [](const ManagedControl& control, unsigned id) { return control.controlId < id; });
  // The search finds the first id not below the wanted one, so the match must be checked: 1029
  // lands on the entry for 1030 and gives nullptr, and 1200 runs off the end.
  if (it == std::end(kManagedControls) || it->controlId != controlId) return nullptr;
  return it->family == SettingFamily::kApplication ? nvcommon::AppKeyName(it->id)
                                                   : nvcommon::UserKeyName(it->id);
}

bool IsManagedControl(const qlm_module::ModuleServices& services, unsigned controlId) {
  const wchar_t* key = ManagedControlKey(controlId);
  // A control outside the table is never managed, and the services are not asked about it.
  return key != nullptr && services.IsManagedSetting(key);
}

int EnableSettingControl(ui::Dialog& dialog, const qlm_module::ModuleServices& services, int id,
                         bool enable) {
  ui::Control control = dialog.GetItem(id);
  if (!control.IsValid()) return 0;
  // Managed settings can only turn `enable` off: a caller that passes false gets a disabled
  // control either way. It is decided before the single Enable call, so a managed control is not
  // enabled even for a moment.
  if (IsManagedControl(services, static_cast<unsigned>(id))) enable = false;
  return control.Enable(enable) ? 1 : 0;
}
