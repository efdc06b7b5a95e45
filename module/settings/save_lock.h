// The lock that serialises the saves of one settings file across processes
// (the client and an administrator's qlm-host in the same folder).
#pragma once

#include <chrono>
#include <string>

#include "common/file_lock.h"

namespace common {
class FileSystem;
}

// Long enough for any save another process may be in; a holder that takes
// longer is stuck, and this save fails rather than hanging the caller.
inline constexpr std::chrono::milliseconds kSaveLockWait{10000};

// Takes the lock of the saves of `path` into `lock`, making the file's
// folder (0700, through `fs`) when it is missing.
common::Status LockSavesOf(common::FileSystem& fs, const std::wstring& path,
                           common::FileLock& lock);
