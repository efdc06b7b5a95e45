// The client log's file, kept open from one line to the next, so that a
// line costs one write(2) and nothing else. The file is appended to only
// when it is a regular file that no link leads to, and a new one is 0600.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace nvcommon {

// Which file a name or an open descriptor stands for.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the log needs of the file system and the clock: the seam through
// which tests see (and count) every call and set the time.
class LogFileSystem {
 public:
  virtual ~LogFileSystem() = default;
  // Opens `path` for appending, never through a link and never blocking;
  // a missing file is made 0600 (whatever the umask) and missing folders
  // 0700. -1 when it cannot be opened or is not a regular file; else the
  // descriptor, and `identity` is the file's.
  virtual int OpenForAppend(const std::string& path, FileIdentity& identity) = 0;
  // The file `path` names now (a link itself, not where it leads), or
  // nullopt when it names nothing.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;
  // Writes all of `bytes`: one write(2) unless the system takes less.
  virtual bool Append(int fd, std::string_view bytes) = 0;
  virtual void Close(int fd) = 0;
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

// The operating system's. Lives for the whole process.
LogFileSystem& RealLogFileSystem();

// The open log. Lines are in the file when Append returns. At most every
// kRecheckInterval (and whenever the path is another) it looks whether the
// path still names the open file: a rotated, moved or removed log is
// followed by opening the path again. Safe to call from any thread.
class LogFile {
 public:
  static constexpr std::chrono::milliseconds kRecheckInterval{100};

  explicit LogFile(LogFileSystem& files);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends whole lines to the file at `path`, in one write. A log that
  // cannot be written is skipped: it must not stop the caller.
  void Append(const std::string& path, std::string_view lines);
  // Closes the file; the next Append opens it again.
  void Close();
  // Closes the file and goes through `files` from now on.
  void UseFileSystem(LogFileSystem& files);

 private:
  bool StillNamesOpenFile(const std::string& path);
  void CloseLocked();

  LogFileSystem* files_;
  std::mutex mutex_;
  int fd_ = -1;
  std::string path_;
  FileIdentity identity_;
  std::chrono::steady_clock::time_point checked_;
};

}  // namespace nvcommon
