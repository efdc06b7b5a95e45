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

// Reads to the end straight into `bytes`, after what it holds already,
// refusing more than the limit. A read that stops short at the size fstat
// told has met the end: a regular file gives less than asked only there.
// Files of /proc report a size of 0 and a file may grow while it is read, so
// otherwise a read of 0 tells it.
Status ReadAll(int fd, const std::string& path, std::size_t expected, std::string& bytes) {
  constexpr std::size_t kOverLimit = kMaxReadableFileSize + 1;
  std::size_t filled = bytes.size();
  bytes.resize(std::min(std::max({expected + 1, std::size_t{4096}, filled}), kOverLimit));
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

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
// It has no effect on the reads of a regular file.
int OpenForReading(const std::string& path, FinalLink link) {
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (link == FinalLink::kRefuse) flags |= O_NOFOLLOW;
  return ::open(path.c_str(), flags);
}

// The kind and size checked, then the rest read after what `bytes` holds.
Status CheckAndReadAll(int fd, const std::string& path, std::string& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Status::FromErrno(errno, "stat " + path);
  if (Status kind = CheckKind(info, path); !kind.ok()) return kind;
  return ReadAll(fd, path, static_cast<std::size_t>(info.st_size), bytes);
}

}  // namespace

Status ReadRegularFile(const std::string& path, std::string& bytes, FinalLink link) {
  bytes.clear();
  const int fd = OpenForReading(path, link);
  if (fd < 0) return OpenFailure(errno, link, path);
  Status status = CheckAndReadAll(fd, path, bytes);
  ::close(fd);
  if (!status.ok()) bytes.clear();
  return status;
}

Status ReadRegularFileExpecting(const std::string& path, std::size_t size, std::string& bytes,
                                FinalLink link) {
  if (size == 0 || size > kMaxReadableFileSize) return ReadRegularFile(path, bytes, link);
  bytes.clear();
  const int fd = OpenForReading(path, link);
  if (fd < 0) return OpenFailure(errno, link, path);
  // One byte more than expected: a read that stops at the size has met the
  // end of a regular file. A folder, a device or a FIFO without that many
  // bytes fails or gives other than that, and is checked as any file is.
  bytes.resize(size + 1);
  ssize_t got = -1;
  do {
    got = ::read(fd, bytes.data(), bytes.size());
  } while (got < 0 && errno == EINTR);
  Status status;
  if (got >= 0 && static_cast<std::size_t>(got) == size) {
    bytes.resize(size);
  } else {
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    // After a failed first read, a file that passes the checks is read again.
    status = CheckAndReadAll(fd, path, bytes);
  }
  ::close(fd);
  if (!status.ok()) bytes.clear();
  return status;
}

}  // namespace common
