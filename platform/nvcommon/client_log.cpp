// The client log: one line per call, appended with a single write() so that
// lines of several threads or processes never interleave, and in the file
// (not in a buffer of ours) when the call returns.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "common/file_system.h"
#include "common/str_conv.h"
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
  char seconds[32] = {};
  std::strftime(seconds, sizeof seconds, "%Y-%m-%dT%H:%M:%S", &local);
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[96] = {};
  std::snprintf(text, sizeof text, "%s.%03ld%c%02ld:%02ld", seconds, now.tv_nsec / 1000000,
                offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
  return text;
}

// One call is one line: a line break inside the text would start a line
// that looks like a log line of its own.
std::wstring OneLine(std::wstring_view text) {
  std::wstring line;
  line.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\n') {
      line += L"\\n";
    } else if (c == L'\r') {
      line += L"\\r";
    } else {
      line += c;
    }
  }
  return line;
}

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void AppendLine(const std::string& path, const std::string& line) {
  int fd = OpenForAppend(path);
  if (fd < 0 && errno == ENOENT) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      (void)common::RealFileSystem().MakeDirectories(path.substr(0, slash + 1), 0700);
      fd = OpenForAppend(path);
    }
  }
  if (fd < 0) return;  // a log that cannot be written must not stop the caller
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  ::close(fd);
}

}  // namespace

void WriteLog(std::wstring_view text) { WriteLog(0, text); }

void WriteLog(int level, std::wstring_view text) {
  const std::string line = Timestamp() + " " + std::to_string(level) + " " +
                           CStrConv::unicode_2_utf8(OneLine(text)) + "\n";
  AppendLine(os::LogFilePath(), line);
}

}  // namespace QLMFunction
