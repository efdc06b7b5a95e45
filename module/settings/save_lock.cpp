#include "settings/save_lock.h"

#include "common/file_system.h"
#include "common/str_conv.h"

common::Status LockSavesOf(common::FileSystem& fs, const std::wstring& path,
                           common::FileLock& lock) {
  const std::string file = CStrConv::unicode_2_utf8(path);
  common::Status locked = lock.Acquire(common::LockPathFor(file), kSaveLockWait);
  // The folder is made when the lock says it is missing, rather than looked
  // for before every save.
  const std::size_t slash = file.rfind('/');
  if (locked.code() != common::StatusCode::kNotFound || slash == std::string::npos || slash == 0)
    return locked;
  const std::string folder = file.substr(0, slash);
  if (fs.IsDirectory(folder)) return locked;
  if (common::Status made = fs.MakeDirectories(folder, 0700); !made.ok()) return made;
  return lock.Acquire(common::LockPathFor(file), kSaveLockWait);
}
