// The service "log_interface": the host's own log level. The module hands it
// qlm::kLogLevelFromSettings when the log setting may have changed (at its
// start-up and after the Privacy page's Apply); the host then takes the level
// from KSAppLogLevel again and says so in the transcript. Any other level is
// taken as it is.
#pragma once

#include <optional>

#include "commands/transcript.h"
#include "qlm/app_core.h"
#include "qlm/host_services.h"

namespace host {

class HostLogService : public qlm::ILogService {
 public:
  // `core` answers "setting_interface" once the module has published it.
  HostLogService(Transcript& transcript, qlm::IAppCore& core)
      : transcript_(transcript), core_(core) {}
  int SetLogLevel(int level) override;
  // The module asks during its start-up, before its settings can be read:
  // the host takes the level once start-up is over.
  void TakePendingLevel();
  // The level of the host's log; none until the module set one.
  std::optional<int> level() const { return level_; }

 private:
  Transcript& transcript_;
  qlm::IAppCore& core_;
  std::optional<int> level_;
  bool pending_ = false;
};

}  // namespace host
