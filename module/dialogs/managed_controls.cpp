#include "dialogs/managed_controls.h"

#include <algorithm>
#include <iterator>

#include "ui/control.h"

namespace {

struct ManagedControl {
  unsigned controlId;
  const wchar_t* key;
};

// Sorted by control id.
constexpr ManagedControl kManagedControls[] = {
    {1028, L"KSAutoStart"},           {1030, L"KSAutoHideRun"},
    {1031, L"KSAutoLockRun"},         {1036, L"KSVisitPassword"},
    {1037, L"KSVisitPassword"},       {1038, L"KSSettingLock"},
    {1039, L"KSVisitPassword"},       {1044, L"KSFileTransferType"},
    {1045, L"KSVisitPassword"},       {1046, L"KSFileTransferType"},
    {1066, L"KSUnlockPassword"},      {1068, L"KSDisnotifyRemoteCtrl"},
    {1069, L"KSDisnotifyRemoteFile"}, {1070, L"KSDisnotifyFirendSub"},
    {1072, L"KSDisnotifySysInfo"},    {1073, L"KSDisnotifyFriendState"},
    {1078, L"KSForceTCPTrans"},       {1092, L"KSVNCREMOVEWALLPAPER"},
    {1093, L"KSVNCREMOVEAERO"},       {1094, L"KSVNCREMOVEDRAGMODE"},
    {1124, L"KSVisitPassword"},       {1125, L"KSSettingUnlockPwd"},
    {1126, L"KSSettingUnlockPwd"},
};

}  // namespace

const wchar_t* ManagedControlKey(unsigned controlId) {
  auto it = std::lower_bound(
      std::begin(kManagedControls), std::end(kManagedControls), controlId,
      [](const ManagedControl& control, unsigned id) { return control.controlId < id; });
  if (it == std::end(kManagedControls) || it->controlId != controlId) return nullptr;
  return it->key;
}

bool IsManagedControl(const qlm_module::ModuleServices& services, unsigned controlId) {
  const wchar_t* key = ManagedControlKey(controlId);
  return key != nullptr && services.IsManagedSetting(key);
}

int EnableSettingControl(ui::Dialog& dialog, const qlm_module::ModuleServices& services, int id,
                         bool enable) {
  ui::Control control = dialog.GetItem(id);
  if (!control.IsValid()) return 0;
  if (IsManagedControl(services, static_cast<unsigned>(id))) enable = false;
  return control.Enable(enable) ? 1 : 0;
}
