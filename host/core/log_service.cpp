#include "core/log_service.h"

#include <string>

namespace host {

int HostLogService::SetLogLevel(int level) {
  level_ = level;
  transcript_.AddLine("log_interface: level " + std::to_string(level));
  return 0;
}

}  // namespace host
