/*
 * Finds the cause of a failed save in the client log. The constructor notes the log's size and
 * Reason searches what was appended after it, so the reader has to be created before the change is
 * attempted. The log file is the sole channel: the result code of the change does not carry the
 * cause.
 */
#include "commands/save_failure.h"

#include <filesystem>
#include <fstream>

#include "os/environment.h"

namespace host {

SaveFailureReader::SaveFailureReader() : logPath_(os::LogFilePath()) {
  std::error_code error;
  start_ = std::filesystem::file_size(logPath_, error);
  // On error file_size returns the largest possible value, not 0. A log that does not exist yet
  // must be read from its beginning once the change creates it.
  if (error) start_ = 0;
}

std::string SaveFailureReader::Reason() const {
  std::ifstream log(logPath_, std::ios::binary);
  log.seekg(static_cast<std::streamoff>(start_));
  std::string reason;
  // Later matches overwrite earlier ones, so the last save error wins. If the log cannot be opened
  // the loop does not run, and the fallback below names the log.
  for (std::string line; std::getline(log, line);) {
    if (line.find("setting error") == std::string::npos) continue;
    // "<time> <level> <text>": the text alone.
    const std::size_t first = line.find(' ');
    // Cuts behind the second space: "10:00 ERROR setting error: disk full" gives "setting error:
    // disk full". A line with fewer than two spaces is kept whole.
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    reason = second == std::string::npos ? line : line.substr(second + 1);
  }
  if (reason.empty()) return "the reason is in the log, " + logPath_;
  return reason;
}

}  // namespace host
