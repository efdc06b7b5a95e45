#include "settings/user_settings_file.h"

#include "common/common_func.h"
#include "common/markup.h"
#include "nvcommon/qlm_function.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"

bool UserSettingsFile::Load(const std::wstring& path, const UserSettingsKey& key, CMarkup& doc) {
  if (!CommonFunc::FileExists(path)) {
    LogLoadError(UserSettingsError::kFileMissing);
    return false;
  }
  if (!QLMFunction::LoadEncryptXML(doc, path, key.bytes.data(), key.length, fileSystem_)) {
    LogLoadError(UserSettingsError::kFileNotRead);
    MoveUnreadableFileAside(fileSystem_, path);
    return false;
  }
  return true;
}

bool UserSettingsFile::Save(const std::wstring& path, const UserSettingsKey& key,
                            const CMarkup& doc) {
  if (!QLMFunction::SaveXMLEncrypt(doc, path, key.bytes.data(), key.length, fileSystem_)) {
    LogSaveError(UserSettingsError::kFileNotWritten);
    return false;
  }
  QLMFunction::WriteLog(1, L"Save user setting succeed 1");
  return true;
}
