/*
 * Reads and writes the enciphered settings file through the one file system given at construction.
 * Load is Read plus the handling of failure: it logs, and it may move the file aside. A save that
 * merges with what is stored calls LockSaves, Read and MoveAside itself and then Save, so Read
 * must stay free of side effects on the file.
 */
#include "settings/user_settings_file.h"

#include "common/markup.h"
#include "nvcommon/qlm_function.h"
#include "settings/save_lock.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"

common::Status UserSettingsFile::Read(const std::wstring& path, const UserSettingsKey& key,
                                      CMarkup& doc) {
  // Only key.length bytes are passed; the 0 stored after them is not part of the key. Save must
  // pass the same bytes, or Read could not decipher its file.
  return QLMFunction::ReadEncryptXML(doc, path, key.bytes.data(), key.length, fileSystem_);
}

bool UserSettingsFile::Load(const std::wstring& path, const UserSettingsKey& key, CMarkup& doc) {
  const common::Status read = Read(path, key, doc);
  if (read.ok()) return true;
  // A missing file has nothing to keep, so it gets its own code and no move.
  if (read.code() == common::StatusCode::kNotFound) {
    LogLoadError(UserSettingsError::kFileMissing);
    return false;
  }
  LogLoadError(UserSettingsError::kFileNotRead, read);
  if (!MustBeLeftAlone(read)) MoveUnreadableFileAside(fileSystem_, path);
  return false;
}

common::Status UserSettingsFile::LockSaves(const std::wstring& path, common::FileLock& lock) {
  return LockSavesOf(fileSystem_, path, lock);
}

void UserSettingsFile::MoveAside(const std::wstring& path) {
  MoveUnreadableFileAside(fileSystem_, path);
}

common::Status UserSettingsFile::Save(const std::wstring& path, const UserSettingsKey& key,
                                      const CMarkup& doc) {
  const common::Status status =
      QLMFunction::WriteEncryptXML(doc, path, key.bytes.data(), key.length, fileSystem_);
  if (!status.ok()) {
    LogSaveError(UserSettingsError::kFileNotWritten, status);
    return status;
  }
  QLMFunction::WriteLog(1, L"Save user setting succeed 1");
  return status;
}
