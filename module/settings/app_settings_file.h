// "Setting.xml": the application family, loaded once at start-up and saved
// after every accepted application write.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/status.h"
#include "settings/setting_map.h"
#include "settings/written_document.h"

namespace common {
class FileSystem;
class OpenedFolder;
}  // namespace common

class AppSettingsFile {
 public:
  // `fileSystem` carries the file at `path` and must outlive this object; an
  // empty `path` (no application data folder) is never read or written.
  AppSettingsFile(common::FileSystem& fileSystem, std::wstring path);

  const std::wstring& path() const { return path_; }

  // Puts the file's entry of every application key into `settings`. False
  // when there is no file or it cannot be read (logged when it exists).
  bool Load(SettingMap& settings);
  // Saves `settings` into the file as it is on disk now, under the lock that
  // serialises the saves of every process: keys in `changed`, and keys the
  // file lacks, take the value in memory; the others keep the file's, which
  // another process may have saved since. Entries of keys the store does not
  // know stay as the file holds them. A file that does not parse is moved
  // aside first; one that the rights refuse, or a folder in its place, is
  // left alone and not saved. OK also when there is no path.
  common::Status Save(const SettingMap& settings, const ChangedKeys& changed);

  // The file's bytes as they are now (nullopt: no file), and the file put
  // back to them (removed for nullopt): how a save is undone when the user
  // family saved with it could not follow.
  struct Snapshot {
    std::optional<std::string> bytes;
  };
  Snapshot TakeSnapshot();
  common::Status PutBack(const Snapshot& snapshot);

 private:
  // `folder`: the one the save lock holds open, which the write reuses.
  common::Status SaveLocked(const SettingMap& settings, const ChangedKeys& changed,
                            const common::OpenedFolder& folder);
  common::Status Write(const std::string& text, const common::OpenedFolder& folder);

  common::FileSystem& fileSystem_;
  std::wstring path_;
  std::string pathUtf8_;
  bool swept_ = false;  // of the temporary files that killed saves left
  // The file as this object last saved it: when a save finds it unchanged,
  // it splices its changes in rather than parsing and printing it whole.
  WrittenDocument written_;
  // Kept between saves, so that a large file costs no fresh memory each time.
  std::string read_;
  std::string text_;
};
