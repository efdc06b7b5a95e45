// The file-system seam. Everything the product writes goes through a
// FileSystem, so tests can simulate a full disk, a failed fsync or a folder
// that vanished without relying on permissions (tests run as root).
// Paths are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/foreign_folder.h"
#include "common/status.h"

namespace common {

// No file this product reads is anywhere near this size; a larger one (a
// sparse file, a runaway save) is refused as unreadable rather than read.
inline constexpr std::size_t kMaxReadableFileSize = std::size_t{16} * 1024 * 1024;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The whole content of the regular file `path`, read as ReadRegularFile
  // does with FinalLink::kRefuse: the files read through the seam are the
  // product's own, where a link can only have been planted.
  virtual Status ReadFile(const std::string& path, std::string& bytes) = 0;
  // As ReadFile, for a file expected to hold `size` bytes (what this process
  // last wrote or read there): a first read that gives exactly that many and
  // no more is the whole file, and its kind and size are not asked for.
  // Anything else is read and checked as ReadFile does.
  virtual Status ReadFileExpecting(const std::string& path, std::size_t size, std::string& bytes) {
    (void)size;
    return ReadFile(path, bytes);
  }
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Creates `path` with exactly `mode` (the umask takes nothing), failing
  // when it exists; fills `fd`.
  virtual Status CreateNew(const std::string& path, int mode, int& fd) = 0;
  virtual Status Write(int fd, std::string_view bytes) = 0;
  virtual Status Sync(int fd) = 0;
  virtual Status Close(int fd) = 0;
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status Remove(const std::string& path) = 0;
  // The steps of a save in one folder held open from the create to its
  // fsync: every step happens in the folder that was opened, whatever is
  // moved to its name meanwhile. As root it is the folder itself, never a
  // link, and what is made in it goes to its owner before anything is
  // written (foreign_folder.h). A missing folder is NotFound. `name` is a
  // name within the folder, not a path.
  virtual Status OpenFolder(const std::string& dir, OpenedFolder& folder) = 0;
  virtual Status CreateNewIn(const OpenedFolder& folder, const std::string& name, int mode,
                             int& fd) = 0;
  virtual Status RenameIn(const OpenedFolder& folder, const std::string& from,
                          const std::string& to) = 0;
  virtual Status RemoveIn(const OpenedFolder& folder, const std::string& name) = 0;
  virtual Status SyncFolder(const OpenedFolder& folder) = 0;
  // Creates missing folders of `dir` with exactly `mode`; existing ones are
  // kept as they are.
  virtual Status MakeDirectories(const std::string& dir, int mode) = 0;
  // Names (not paths) of the entries of `dir`; empty when unreadable.
  virtual std::vector<std::string> List(const std::string& dir) = 0;
};

// The operating system's file system. Lives for the whole process.
FileSystem& RealFileSystem();

enum class FinalLink {
  kRefuse,  // a link as the last component is refused (NotAFile)
  kFollow,  // installed files: a package may well link them elsewhere
};

// Reads `path` whole without ever blocking or exhausting memory: a FIFO,
// device, socket or folder gives NotAFile, a file over kMaxReadableFileSize
// Corruption, missing rights PermissionDenied, a missing file NotFound.
// `bytes` is empty unless the result is OK.
Status ReadRegularFile(const std::string& path, std::string& bytes, FinalLink link);
// As ReadRegularFile, for a file expected to hold `size` bytes, as
// FileSystem::ReadFileExpecting reads it. Only a FIFO whose writer gives
// exactly that many bytes is read as a file, which never blocks either.
Status ReadRegularFileExpecting(const std::string& path, std::size_t size, std::string& bytes,
                                FinalLink link);

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old or the new content: a temporary file in the same folder, write, fsync,
// rename, fsync of the folder. On failure the temporary file is removed and
// the previous file is intact. Leftover temporary files of `path` from an
// earlier, killed save are removed first (unless the caller knows it swept
// them already in this process); those of a process (or thread) that is
// still alive are not. The folder is created (0700) when missing; the file
// gets `mode`.
enum class LeftoverSweep { kSweep, kSkip };
Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           int mode = 0600, LeftoverSweep sweep = LeftoverSweep::kSweep);
// The same through `held`, a folder already open (a held FileLock's), which
// spares opening it again. Unless it is the open folder of `path`, the save
// opens its own as above.
Status WriteFileAtomically(FileSystem& fs, const OpenedFolder& held, const std::string& path,
                           std::string_view bytes, int mode = 0600,
                           LeftoverSweep sweep = LeftoverSweep::kSweep);

// The temporary name prefix WriteFileAtomically uses for `path`.
std::string TemporaryPrefixFor(const std::string& path);

}  // namespace common
