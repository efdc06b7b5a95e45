/*
 * Turns the persistence error codes into log lines, casting each to int for the %d of the format;
 * kFileMissing passed to LogLoadError gives "Load user setting error -11".
 */
#include "settings/user_settings_error.h"

#include "nvcommon/qlm_function.h"

void LogSaveError(UserSettingsError error) {
  QLMFunction::WriteLogFormat(L"Save user setting error %d", static_cast<int>(error));
}

void LogSaveError(UserSettingsError error, const common::Status& cause) {
  QLMFunction::WriteLogFormat(L"Save user setting error %d: %s", static_cast<int>(error),
                              cause.ToString());
}

// The text of the cause follows the code, so that different reasons behind one code, such as -12,
// can be told apart in the log.
void LogLoadError(UserSettingsError error, const common::Status& cause) {
  QLMFunction::WriteLogFormat(L"Load user setting error %d: %s", static_cast<int>(error),
                              cause.ToString());
}

void LogLoadError(UserSettingsError error) {
  QLMFunction::WriteLogFormat(L"Load user setting error %d", static_cast<int>(error));
}

void LogRegistryKeyError() {
  QLMFunction::WriteLogFormat(L"save usr setting error %d",
                              static_cast<int>(UserSettingsError::kKeyNotMade));
}
