// Folder operations.
#pragma once

#include <string>

class CFileio {
 public:
  // Deletes the folder and everything in it. A symbolic link inside is
  // removed as a link; what it points to is never touched.
  static bool DeleteFolder(const std::wstring& path);
};
