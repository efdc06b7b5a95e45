// "Setting.ncfg": the user's settings document, enciphered with the user
// key, in the user's data folder. Failures are logged with their codes.
#pragma once

#include <string>

#include "common/status.h"
#include "settings/user_settings_key.h"

class CMarkup;
namespace common {
class FileLock;
class FileSystem;
}  // namespace common

class UserSettingsFile {
 public:
  // `fileSystem` carries the file; it must outlive this object.
  explicit UserSettingsFile(common::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // Reads `path` into `doc`. A file that exists but cannot be read is moved
  // aside: the save after login replaces it, and what it held is kept. One
  // that the rights refuse, or a folder in its place, is left alone.
  bool Load(const std::wstring& path, const UserSettingsKey& key, CMarkup& doc);
  // Reads `path` into `doc` and says why it could not; logs nothing.
  common::Status Read(const std::wstring& path, const UserSettingsKey& key, CMarkup& doc);
  // Takes the lock of the saves of `path` (see save_lock.h).
  common::Status LockSaves(const std::wstring& path, common::FileLock& lock);
  // Keeps a file that cannot be read under another name (see unreadable_file.h).
  void MoveAside(const std::wstring& path);
  // Logs the cause of a failure with its code.
  common::Status Save(const std::wstring& path, const UserSettingsKey& key, const CMarkup& doc);

 private:
  common::FileSystem& fileSystem_;
};
