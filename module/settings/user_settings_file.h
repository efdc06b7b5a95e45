// "Setting.ncfg": the user's settings document, enciphered with the user
// key and sealed for its owner (the user's short id) in the user's data
// folder. Failures are logged with their codes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/foreign_folder.h"
#include "common/status.h"
#include "settings/masked_text.h"
#include "settings/setting_map.h"
#include "settings/settings_document.h"
#include "settings/user_settings_key.h"

namespace common {
class FileLock;
class FileSystem;
}  // namespace common
namespace nvcommon {
class SettingsFileCipher;
}

class UserSettingsFile {
 public:
  // `fileSystem` carries the file; it must outlive this object.
  explicit UserSettingsFile(common::FileSystem& fileSystem);
  ~UserSettingsFile();
  UserSettingsFile(const UserSettingsFile&) = delete;
  UserSettingsFile& operator=(const UserSettingsFile&) = delete;

  // Reads the entries of section "User" of `path` into `entries`. A file
  // that exists but cannot be read is moved aside: the save after login
  // replaces it, and what it held is kept. One that the rights refuse, or a
  // folder in its place, is left alone. Logs the failure; the read's status.
  common::Status Load(const std::wstring& path, const UserSettingsKey& key, std::string_view owner,
                      StoredEntries& entries);
  // Reads as Load does and says why it could not; logs nothing, moves
  // nothing. A file sealed for another owner does not authenticate
  // (Corruption). A file of the first version, which names no owner, is
  // taken only until this version has saved the user's file once: after
  // that, one is a file put there from elsewhere.
  common::Status Read(const std::wstring& path, const UserSettingsKey& key, std::string_view owner,
                      StoredEntries& entries);
  // Takes the lock of the saves of `path` (see save_lock.h).
  common::Status LockSaves(const std::wstring& path, common::FileLock& lock);
  // Keeps a file that cannot be read under another name (see unreadable_file.h).
  void MoveAside(const std::wstring& path);
  // The text of a save of `settings` over `stored`, as ComposeMergedDocument
  // composes it in section "User", with its layout. Over the text this
  // object wrote last (stored.textKept, its layout known), only the entries
  // of keys in `changed` or missing from `stored` are composed; the others
  // are that text's own.
  common::Status Compose(const std::wstring& path, const SettingMap& settings,
                         const StoredEntries& stored, const ChangedKeys& changed,
                         common::SecretBytes& document, ComposedLayout& layout);
  // Writes `document` (the plain text, laid out as `layout` tells when known)
  // sealed for `owner`, through `folder` when it is the file's (the one the
  // save lock holds open). Logs the cause of a failure with its code.
  common::Status Save(const std::wstring& path, const UserSettingsKey& key, std::string_view owner,
                      std::string_view document,
                      const common::OpenedFolder& folder = common::OpenedFolder(),
                      ComposedLayout layout = {});
  // Tells the entries of `path` as last saved or read, for the next Read
  // to give them back without parsing the file again while it holds the
  // very bytes this object wrote or read last. They must be what a parse
  // of that text gives.
  void KeepEntries(const std::wstring& path, SettingMap entries);
  // Wipes what is kept of the file (at logout).
  void Forget();
  // Whether `document` is the text of `path` as last written or read.
  bool HoldsText(const std::wstring& path, std::string_view document) const;

 private:
  // The cipher of `key`, made once for every read and save under it.
  nvcommon::SettingsFileCipher& CipherFor(const UserSettingsKey& key);
  // Records beside `path` that the user's file is in this version's form.
  void MarkMigrated(const std::wstring& path);
  // `path` holds `bytes` (this version's form, sealed for `owner`), the
  // text `plain`, whose entries are not told yet.
  void Know(const std::wstring& path, std::string_view owner, std::string bytes,
            std::string_view plain);
  // Wipes the entries kept of the known file and forgets them.
  void DropKnownEntries();
  // Compose over the known text, when it has the keys of `settings` in order.
  bool Splice(const SettingMap& settings, const StoredEntries& stored, const ChangedKeys& changed,
              common::SecretBytes& document, ComposedLayout& layout) const;

  common::FileSystem& fileSystem_;
  std::optional<UserSettingsKey> cipherKey_;
  std::unique_ptr<nvcommon::SettingsFileCipher> cipher_;
  // The file whose mark is known to be there, and whose folder was swept
  // of what killed saves left.
  std::wstring marked_;
  std::wstring swept_;
  // The file as last written or read: its bytes and their text, and its
  // entries once told.
  std::wstring knownPath_;
  std::string knownOwner_;
  std::string knownBytes_;
  MaskedText knownText_;
  ComposedLayout knownLayout_;  // when this object composed the text
  std::optional<SettingMap> knownEntries_;
};
