// The process's client log (QLMFunction::WriteLog writes to it): batches of
// lines, and the file system it goes through.
#pragma once

#include <string>
#include <string_view>

namespace nvcommon {

class LogFileSystem;

// Lines that belong together, written together: while a batch is open, the
// lines this thread logs wait in it, and reach the file in one write when
// the outermost batch of the thread closes (a login's lines, a save's).
// Lines of other threads are not held. Open one only around work that
// returns by itself; nothing that waits for a person or the network.
class LogBatch {
 public:
  LogBatch();
  ~LogBatch();
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;

  // The outermost batch open on this thread, or nullptr.
  static LogBatch* Open();
  // Adds one whole line; a batch grown large is written at once.
  void Add(std::string_view line);

 private:
  void Write();

  LogBatch* outer_;
  std::string lines_;
};

// Installs the file system the log goes through, closing the open log;
// nullptr restores the operating system's.
void InstallLogFileSystem(LogFileSystem* files);

}  // namespace nvcommon
