// The client log: one line per call, appended with a single write() so that
// lines of several threads or processes never interleave, and in the file
// (not in a buffer of ours) when the call returns.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "common/file_system.h"
#include "common/foreign_folder.h"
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

// Appends only to a regular file of that name: a link planted there would
// make a privileged run write into whatever it points to, and a FIFO would
// block the caller. A new log gets 0600 whatever the umask; root opens it
// through its folder, never a link, and gives a new one to the folder's
// owner (foreign_folder.h).
int OpenForAppend(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  common::OpenedFolder folder;
  const bool asRoot = common::RunsAsRoot();
  if (asRoot) {
    const common::Status opened = common::OpenedFolder::OpenParentOf(path, folder);
    if (!opened.ok()) {
      errno = opened.code() == common::StatusCode::kNotFound ? ENOENT : EINVAL;
      return -1;
    }
  }
  const std::string name = asRoot ? common::LastComponent(path) : path;
  const int at = asRoot ? folder.fd() : AT_FDCWD;
  int fd = ::openat(at, name.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::openat(at, name.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      (void)::fchmod(fd, 0600);
      (void)folder.GiveToOwner(fd);
    } else if (errno == EEXIST) {
      // Another process made it in between: append to theirs.
      fd = ::openat(at, name.c_str(), kFlags);
    }
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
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
