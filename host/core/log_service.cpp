/*
 * Stores an ordinary level directly, but treats kLogLevelFromSettings as a request that stays
 * pending until KSAppLogLevel can be read.
 */
#include "core/log_service.h"

#include <string>

#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"

namespace host {

int HostLogService::SetLogLevel(int level) {
  transcript_.AddLine("log_interface: level " + std::to_string(level));
  if (level != qlm::kLogLevelFromSettings) {
    level_ = level;
    return 0;
  }
  pending_ = true;
  TakePendingLevel();
  return 0;
}

void HostLogService::TakePendingLevel() {
  if (!pending_) return;
  int level = 0;
  // On failure pending_ stays set, so the next call tries again.
  if (!QLMFunction::GetAppSetting(&core_, AppKey::KSAppLogLevel, level)) return;
  pending_ = false;
  level_ = level;
  transcript_.AddLine("log_interface: log level " + std::to_string(level) + " from KSAppLogLevel");
}

}  // namespace host
