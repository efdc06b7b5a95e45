// The codes that the per-user persistence writes into its log lines.
#pragma once

#include "common/status.h"

enum class UserSettingsError : int {
  kNoUserFile = -1,
  kFileNotWritten = -2,
  kKeyNotMade = -3,
  kNoRegistryPathOnSave = -4,
  kRegistryKeyNotCreated = -5,
  kRegistryValueNotWritten = -6,
  kRegistryCheckFailed = -7,
  kFileMissing = -11,
  kFileNotRead = -12,
  kNoRegistryPathOnLoad = -23,
  kRegistryKeyNotOpened = -24,
  kRegistryValueNotRead = -25,
  kRegistryValueMalformed = -26,
  kRegistryDocumentMalformed = -27,
  kNotAdministrator = -28,
};

// "Save user setting error %d"
void LogSaveError(UserSettingsError error);
// "Save user setting error %d: <cause>"
void LogSaveError(UserSettingsError error, const common::Status& cause);
// "Load user setting error %d"
void LogLoadError(UserSettingsError error);
// "Load user setting error %d: <cause>"
void LogLoadError(UserSettingsError error, const common::Status& cause);
// "save usr setting error %d" with kKeyNotMade: the key step of the registry
// copy, on saving and on loading alike.
void LogRegistryKeyError();
