// "Setting.ncfg": the user's settings document, enciphered with the user
// key, in the user's data folder. Failures are logged with their codes.
#pragma once

#include <string>

#include "settings/user_settings_key.h"

class CMarkup;
namespace common {
class FileSystem;
}

class UserSettingsFile {
 public:
  // `fileSystem` carries the file; it must outlive this object.
  explicit UserSettingsFile(common::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // Reads `path` into `doc`. A file that exists but cannot be read is moved
  // aside: the save after login replaces it, and what it held is kept.
  bool Load(const std::wstring& path, const UserSettingsKey& key, CMarkup& doc);
  bool Save(const std::wstring& path, const UserSettingsKey& key, const CMarkup& doc);

 private:
  common::FileSystem& fileSystem_;
};
