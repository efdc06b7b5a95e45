/*
 * Prepares and takes the lock that guards the saves of one file. The folder is made first, and a
 * failure there is returned without trying the lock.
 */
#include "settings/save_lock.h"

#include "common/file_system.h"
#include "common/str_conv.h"

common::Status LockSavesOf(common::FileSystem& fs, const std::wstring& path,
                           common::FileLock& lock) {
  const std::string file = CStrConv::unicode_2_utf8(path);
  const std::size_t slash = file.rfind('/');
  // A path without a slash, or with its only slash at the start, names no folder to make.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = file.substr(0, slash);
    if (!fs.IsDirectory(folder)) {
      if (common::Status made = fs.MakeDirectories(folder, 0700); !made.ok()) return made;
    }
  }
  return lock.Acquire(common::LockPathFor(file), kSaveLockWait);
}
