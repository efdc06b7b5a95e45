// The service "log_interface": remembers the log level the module asks for.
#pragma once

#include <optional>

#include "commands/transcript.h"
#include "qlm/host_services.h"

namespace host {

class HostLogService : public qlm::ILogService {
 public:
  explicit HostLogService(Transcript& transcript) : transcript_(transcript) {}
  int SetLogLevel(int level) override;
  std::optional<int> level() const { return level_; }

 private:
  Transcript& transcript_;
  std::optional<int> level_;
};

}  // namespace host
