// The client log: one line per call, appended with a single write() so that
// lines of several threads or processes never interleave, and in the file
// (not in a buffer of ours) when the call returns, or, in a batch, when the
// batch closes.
#include <ctime>
#include <new>
#include <string>

#include "common/str_conv.h"
#include "nvcommon/client_log.h"
#include "nvcommon/log_file.h"
#include "nvcommon/log_format.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"

namespace QLMFunction {
namespace {

// "2026-12-22T16:36:46.123+01:00", local time.
std::string Timestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return nvcommon::FormatLogTime(local, now.tv_nsec / 1000000);
}

// One call is one line: a line break inside the text would start a line
// that looks like a log line of its own, and other control characters can
// hide or rewrite text on the terminal that shows the log.
void AppendEscaped(std::wstring& line, wchar_t c) {
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  if (c == L'\n') {
    line += L"\\n";
  } else if (c == L'\r') {
    line += L"\\r";
  } else if (c <= 0xFF) {
    line += L"\\x";
    line += kDigits[(c >> 4) & 0xF];
    line += kDigits[c & 0xF];
  } else {
    line += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) line += kDigits[(c >> shift) & 0xF];
  }
}

bool IsControl(wchar_t c) {
  return (c < 0x20 && c != L'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::wstring OneLine(std::wstring_view text) {
  std::wstring line;
  line.reserve(text.size());
  for (wchar_t c : text) {
    if (IsControl(c)) {
      AppendEscaped(line, c);
    } else {
      line += c;
    }
  }
  return line;
}

// The process's log, never destroyed: a line logged while the process exits
// (or the library is unloaded) still has somewhere to go. Unloading closes
// its file (below).
nvcommon::LogFile& ProcessLog() {
  alignas(nvcommon::LogFile) static unsigned char storage[sizeof(nvcommon::LogFile)];
  static nvcommon::LogFile* const log =
      new (storage) nvcommon::LogFile(nvcommon::RealLogFileSystem());
  return *log;
}

[[gnu::destructor]] void CloseProcessLog() { ProcessLog().Close(); }

void AppendLines(std::string_view lines) { ProcessLog().Append(os::LogFilePath(), lines); }

constexpr std::size_t kLargestBatch = 64 * 1024;

thread_local nvcommon::LogBatch* openBatch = nullptr;

}  // namespace

void WriteLog(std::wstring_view text) { WriteLog(0, text); }

void WriteLog(int level, std::wstring_view text) {
  const std::string line = Timestamp() + " " + std::to_string(level) + " " +
                           CStrConv::unicode_2_utf8(OneLine(text)) + "\n";
  if (nvcommon::LogBatch* batch = nvcommon::LogBatch::Open()) {
    batch->Add(line);
  } else {
    AppendLines(line);
  }
}

}  // namespace QLMFunction

namespace nvcommon {

LogBatch::LogBatch() : outer_(QLMFunction::openBatch) {
  if (outer_ == nullptr) QLMFunction::openBatch = this;
}

LogBatch::~LogBatch() {
  if (outer_ != nullptr) return;
  QLMFunction::openBatch = nullptr;
  Write();
}

void InstallLogFileSystem(LogFileSystem* files) {
  QLMFunction::ProcessLog().UseFileSystem(files != nullptr ? *files : RealLogFileSystem());
}

LogBatch* LogBatch::Open() { return QLMFunction::openBatch; }

void LogBatch::Add(std::string_view line) {
  lines_ += line;
  if (lines_.size() >= QLMFunction::kLargestBatch) Write();
}

void LogBatch::Write() {
  if (lines_.empty()) return;
  QLMFunction::AppendLines(lines_);
  lines_.clear();
}

}  // namespace nvcommon
