// The permission bits of a file or folder, -1 when it is missing.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace qlm_test {

inline int ModeOf(const std::filesystem::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

}  // namespace qlm_test
