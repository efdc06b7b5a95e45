// The machine-wide registry hive (HKEY_LOCAL_MACHINE) as folders and files:
// a key path ("Software\Norvo\...\usr\501", parts split at '\') is a folder
// under the root, a value a file inside it, replaced atomically. Key paths
// and value names are escaped so that nothing can leave the root: empty
// names, ".", "..", '/' and NUL are refused (empty parts of a key path, from
// a leading, trailing or doubled '\', are skipped). Other bytes outside
// [A-Za-z0-9._-] become %XX, so the folder name is reversible. A value is
// the file "<escaped name>.value", which no escaped key name can equal.
// Names compare exactly: Windows ignores case here, but no caller relies on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace os {

class RegistryKey {
 public:
  RegistryKey(common::FileSystem& fs, std::string folder) : fs_(&fs), folder_(std::move(folder)) {}
  // A string value (REG_SZ), stored without a terminator. `sweep` as for
  // common::WriteFileAtomically.
  common::Status SetString(std::string_view name, std::string_view data,
                           common::LeftoverSweep sweep = common::LeftoverSweep::kSweep) const;
  // The stored bytes; NotFound when there is no such value.
  common::Status QueryString(std::string_view name, std::string& data) const;
  const std::string& folder() const { return folder_; }
  // The file that holds value `name`; nullopt for a refused name.
  std::optional<std::string> ValueFile(std::string_view name) const;
  common::FileSystem& fileSystem() const { return *fs_; }

 private:
  common::FileSystem* fs_;
  std::string folder_;
};

class RegistryHive {
 public:
  // Root from os::RegistryDirectory().
  RegistryHive();
  RegistryHive(common::FileSystem& fs, std::string root);

  // Creates the key and its parents (0700) when missing.
  std::optional<RegistryKey> CreateKey(std::string_view path) const;
  // The key when it exists.
  std::optional<RegistryKey> OpenKey(std::string_view path) const;
  const std::string& root() const { return root_; }

 private:
  std::optional<std::string> FolderFor(std::string_view path) const;
  common::FileSystem* fs_;
  std::string root_;
};

// The escaped folder name of one key-path part or file name of a value
// name; nullopt when refused.
std::optional<std::string> EscapeRegistryName(std::string_view name);

}  // namespace os
