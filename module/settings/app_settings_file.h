// "Setting.xml": the application family, loaded once at start-up and saved
// after every accepted application write.
#pragma once

#include <string>
#include <utility>

#include "settings/setting_map.h"

namespace common {
class FileSystem;
}

class AppSettingsFile {
 public:
  // `fileSystem` carries the file at `path` and must outlive this object; an
  // empty `path` (no application data folder) is never read or written.
  AppSettingsFile(common::FileSystem& fileSystem, std::wstring path)
      : fileSystem_(fileSystem), path_(std::move(path)) {}

  const std::wstring& path() const { return path_; }

  // Puts the file's entry of every application key into `settings`. False
  // when there is no file or it cannot be read (logged when it exists).
  bool Load(SettingMap& settings);
  // Writes every entry of `settings` into the file. Entries of keys the
  // store does not know stay as the file holds them; a file that cannot be
  // read is moved aside first, and nothing is written when it cannot be.
  void Save(const SettingMap& settings);

 private:
  common::FileSystem& fileSystem_;
  std::wstring path_;
};
