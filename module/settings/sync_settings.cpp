// The settings the host pushes as centrally managed (KSExtSyncSettings).
#include <algorithm>
#include <string_view>

#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"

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
  return std::any_of(syncSettings_.begin(), syncSettings_.end(),
                     [key](const SyncSetting& entry) { return entry.key == key; });
}
