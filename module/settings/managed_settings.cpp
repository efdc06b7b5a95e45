/*
 * Decides whether a dialog control is governed by a centrally managed setting. A control id is
 * turned into a setting key through a constant table, and the store then looks for that key among
 * the entries collected by AddSyncSetting. Those entries count only while the user setting
 * KSExtSyncSettings is readable and not 0.
 */
#include "settings/managed_settings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "frame/module_context.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"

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
  // The binary search relies on the table's order: a row out of place can make its own or other
  // ids unfindable. Several ids may share one key, as 1036 and 1037 do.
  auto it = std::lower_bound(
      std::begin(kManagedControls), std::end(kManagedControls), controlId,
      [](const ManagedControl& control, unsigned id) { return control.controlId < id; });
  // lower_bound gives the first id not below the wanted one: 1029 stops at the row of 1030 and is
  // refused here, and an id above 1126 gives the end, which must be ruled out before it is read.
  if (it == std::end(kManagedControls) || it->controlId != controlId) return nullptr;
  return it->key;
}

bool IsManagedControl(CQLMSetting* store, unsigned controlId) {
  const wchar_t* key = ManagedControlKey(controlId);
  return key != nullptr && store != nullptr && store->IsManagedSetting(key);
}

bool IsManagedControl(unsigned controlId) {
  return IsManagedControl(qlm_module::Store(), controlId);
}

// Returns 1 when an existing entry got the new value and 0 when one was appended. A null key or
// value is taken as empty text.
int CQLMSetting::AddSyncSetting(int flag, const wchar_t* key, const wchar_t* value) {
  const std::wstring_view name = key != nullptr ? key : L"";
  const wchar_t* text = value != nullptr ? value : L"";
  // The given flag is compared as it came, before it is stored as 0 or 1.
  for (SyncSetting& entry : syncSettings_) {
    if (entry.flag == flag && entry.key == name) {
      entry.value = text;
      return 1;
    }
  }
  syncSettings_.push_back(
      SyncSetting{static_cast<unsigned char>(flag != 0 ? 1 : 0), std::wstring(name), text});
  return 0;
}

int CQLMSetting::ClearSyncSettings() {
  syncSettings_.clear();
  return 0;
}

bool CQLMSetting::IsManagedSetting(std::wstring_view key) {
  int managed = 0;
  if (!QLMFunction::GetUserSetting(core(), UserKey::KSExtSyncSettings, managed) || managed == 0) {
    return false;
  }
  // Only the key is compared, exactly; an entry's flag and value play no part. After
  // ClearSyncSettings no key is managed.
  return std::any_of(syncSettings_.begin(), syncSettings_.end(),
                     [key](const SyncSetting& entry) { return entry.key == key; });
}
