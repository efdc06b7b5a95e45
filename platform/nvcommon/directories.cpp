// The folders of the installation, the application data and the user.
#include <string>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"

namespace QLMFunction {
namespace {

constexpr int kPrivateFolderMode = 0700;

// A short uid becomes a folder name, so it must not name another folder.
bool IsUsableFolderName(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos;
}

bool Answer(const std::string& folder, int create, std::wstring& dir) {
  if (folder.empty()) return false;
  if (create == 1 && !common::RealFileSystem().MakeDirectories(folder, kPrivateFolderMode).ok())
    return false;
  dir = CStrConv::utf8_2_unicode(folder);
  return true;
}

}  // namespace

bool GetAppDirectory(std::wstring& dir) { return Answer(os::AppDirectory(), 0, dir); }

bool GetAppDataDirectory(std::wstring& dir, int create) {
  return Answer(os::DataDirectory(), create, dir);
}

bool GetUserDataDirectory(IAppCore* core, std::wstring& dir, int create) {
  std::wstring uid;
  if (!QueryMyUID(core, uid)) return false;
  const std::wstring shortUid = GetShortUID(uid);
  if (!IsUsableFolderName(shortUid)) return false;
  return Answer(os::DataDirectory() + CStrConv::unicode_2_utf8(shortUid) + "/", create, dir);
}

bool GetUserDefaultFileRecvDirectory(IAppCore*, std::wstring& dir, int create) {
  return Answer(os::DownloadDirectory() + "Norvo/", create, dir);
}

}  // namespace QLMFunction
