// Why a change did not reach the disk: the module answers kSettingNotSaved
// and logs the cause; the host finds that line among those logged since the
// command began and shows it.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class SaveFailureReader {
 public:
  // Remembers where the log ends now.
  SaveFailureReader();
  // The text of the last save error logged since, or a pointer to the log.
  std::string Reason() const;

 private:
  std::string logPath_;
  std::uintmax_t start_ = 0;
};

}  // namespace host
