#include "settings/user_settings_error.h"

#include "nvcommon/qlm_function.h"

void LogSaveError(UserSettingsError error) {
  QLMFunction::WriteLogFormat(L"Save user setting error %d", static_cast<int>(error));
}

void LogLoadError(UserSettingsError error) {
  QLMFunction::WriteLogFormat(L"Load user setting error %d", static_cast<int>(error));
}

void LogRegistryKeyError() {
  QLMFunction::WriteLogFormat(L"save usr setting error %d",
                              static_cast<int>(UserSettingsError::kKeyNotMade));
}
