// The store's part of a user session: what login, logout and quit do to the
// user's settings and files.
#include <string>

#include "common/fileio.h"
#include "common/str_conv.h"
#include "nvcommon/edition_mode.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"
#include "settings/settings_document.h"

// Without a folder CleanHistory returns early, so no history is deleted until LogIn sets a folder
// again.
void CQLMSetting::ForgetUserUntilLogin() {
  userLoaded_ = 0;
  userDataDirectory_.clear();
}

bool CQLMSetting::LogIn() {
  std::wstring directory;
  if (!QLMFunction::GetUserDataDirectory(core(), directory, 1) || directory.empty()) {
    // Without the user's folder the settings would be written relative to the
    // working folder; no user is loaded instead.
    userLoaded_ = 0;
    userDataDirectory_.clear();
    userFilePath_.clear();
    QLMFunction::WriteLog(L"CQLMSetting login: the user data directory is unknown");
    return false;
  }
  userDataDirectory_ = directory;
  userFilePath_ = userDataDirectory_ + kUserSettingsFileName;
  // The folder is named by the same id: a file sealed for another user
  // came from another folder.
  std::wstring uid;
  userOwner_ = QLMFunction::QueryMyUID(core(), uid)
                   ? CStrConv::unicode_2_utf8(QLMFunction::GetShortUID(uid))
                   : std::string();
  syncSettings_.clear();
  tempSettings_.clear();
  ResetUserSettings();
  LoadAndSaveUserSettings();
  ApplyUserOverrides();
  return true;
}

// LogIn leaves userLoaded_ alone when it succeeds; the flag goes up only here, after the launch
// code has been applied.
void CQLMSetting::FinishLogIn() {
  ApplyLaunchAuthCode();
  userLoaded_ = 1;
}

// The folder and file path stay set, because a LogOut that follows needs the folder to clean the
// history.
void CQLMSetting::EndUserSession() {
  userLoaded_ = 0;
  syncSettings_.clear();
  tempSettings_.clear();
}

void CQLMSetting::LogOut() {
  CleanHistory();
  if (QLMFunction::GetQLMMode() != nvcommon::kEditionUICore) {
    if (QLMFunction::IsQuitAndUpdate()) {
      QLMFunction::WriteLog(L"CQLMSetting logout update");
    } else {
      QLMFunction::WriteLog(L"CQLMSetting logout normal");
      ClearRandomVisitPassword();
    }
  }
  userDataDirectory_.clear();
  userFilePath_.clear();
  userOwner_.clear();
  // What the saves kept of the user's text goes with the user.
  userFile_.Forget();
  registryCopy_.Forget();
}

void CQLMSetting::Quit() {
  // Unlike LogOut, which cleans the history in this mode too, Quit does nothing at all here.
  if (QLMFunction::GetQLMMode() == nvcommon::kEditionUICore) return;
  CleanHistory();
  if (QLMFunction::IsQuitAndUpdate()) {
    QLMFunction::WriteLog(L"CQLMSetting Update quit");
  } else {
    QLMFunction::WriteLog(L"CQLMSetting normal quit");
    ClearRandomVisitPassword();
  }
}

void CQLMSetting::CleanHistory() {
  std::wstring value;
  if (!QLMFunction::GetUserSetting(core(), UserKey::KSExitClearHistory, value)) return;
  // Only the exact text "1" asks for the cleaning. With an empty folder the path would be the bare
  // history folder name, resolved against the working folder.
  if (value != L"1" || userDataDirectory_.empty()) return;
  CFileio::DeleteFolder(userDataDirectory_ + kHistoryFolderName);
}

void CQLMSetting::ClearRandomVisitPassword() {
  QLMFunction::SetUserSetting(core(), UserKey::KSVisitRandomPassword, std::wstring());
}
