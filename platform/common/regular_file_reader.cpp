// Whole-file reads that nothing placed at the path can turn into a hang, a
// read of another file or an allocation of gigabytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/file_system.h"

namespace common {
namespace {

Status OpenFailure(int error, FinalLink link, const std::string& path) {
  // O_NOFOLLOW reports a final link as ELOOP.
  if (error == ELOOP && link == FinalLink::kRefuse) return Status::NotAFile(path + " is a link");
  return Status::FromErrno(error, "open " + path);
}

Status CheckKind(const struct stat& info, const std::string& path) {
  if (S_ISDIR(info.st_mode)) return Status::NotAFile(path + " is a folder");
  if (!S_ISREG(info.st_mode)) return Status::NotAFile(path + " is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > kMaxReadableFileSize)
    return Status::Corruption(path + " is larger than " + std::to_string(kMaxReadableFileSize) +
                              " bytes");
  return Status::Ok();
}

// Reads to the end straight into `bytes`, refusing more than the limit. A
// read that stops short at the size fstat told has met the end: a regular
// file gives less than asked only there. Files of /proc report a size of 0
// and a file may grow while it is read, so otherwise a read of 0 tells it.
Status ReadAll(int fd, const std::string& path, std::size_t expected, std::string& bytes) {
  constexpr std::size_t kOverLimit = kMaxReadableFileSize + 1;
  bytes.resize(std::min(std::max<std::size_t>(expected + 1, 4096), kOverLimit));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled == kOverLimit)
        return Status::Corruption(path + " grew larger than " +
                                  std::to_string(kMaxReadableFileSize) + " bytes");
      bytes.resize(std::min(bytes.size() * 2, kOverLimit));
    }
    const std::size_t asked = bytes.size() - filled;
    const ssize_t got = ::read(fd, bytes.data() + filled, asked);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Status::FromErrno(errno, "read " + path);
    filled += static_cast<std::size_t>(got);
    const bool shortAtTheToldSize =
        expected > 0 && filled == expected && static_cast<std::size_t>(got) < asked;
    if (got == 0 || shortAtTheToldSize) {
      bytes.resize(filled);
      return Status::Ok();
    }
  }
}

}  // namespace

Status ReadRegularFile(const std::string& path, std::string& bytes, FinalLink link) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  // It has no effect on the reads of a regular file.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (link == FinalLink::kRefuse) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return OpenFailure(errno, link, path);
  struct stat info {};
  Status status =
      ::fstat(fd, &info) == 0 ? CheckKind(info, path) : Status::FromErrno(errno, "stat " + path);
  if (status.ok()) status = ReadAll(fd, path, static_cast<std::size_t>(info.st_size), bytes);
  ::close(fd);
  if (!status.ok()) bytes.clear();
  return status;
}

}  // namespace common
