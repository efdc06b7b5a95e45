// A settings file that cannot be read is kept under a new name before it is
// replaced, so that saving the settings in memory never destroys what it
// held (a changed key or a damaged disk may make it readable again).
#pragma once

#include <string>

namespace common {
class FileSystem;
}

// Renames `path` to "<path>.corrupt-YYYYMMDD-HHMMSS" (with "-2", "-3", ...
// when taken) and logs where it went; false, logged too, when it cannot.
bool MoveUnreadableFileAside(common::FileSystem& fs, const std::wstring& path);
