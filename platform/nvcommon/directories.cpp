// The folders of the installation, the application data and the user.
#include <string>

#include "common/file_system.h"
#include "common/foreign_folder.h"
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
  // An existing folder stays as it is: one look at it spares one for each of
  // its parents, at every start.
  common::FileSystem& files = common::RealFileSystem();
  if (create == 1 && !files.IsDirectory(folder) &&
      !files.MakeDirectories(folder, kPrivateFolderMode).ok())
    return false;
  dir = CStrConv::utf8_2_unicode(folder);
  return true;
}

// Root in another user's data folder reads and writes the user's folder
// only as a folder of its own, never through a link the user put there.
bool IsEnterable(const std::string& folder) {
  if (!common::RunsAsRoot()) return true;
  common::OpenedFolder opened;
  const common::Status status = common::OpenedFolder::Open(folder, opened);
  return status.ok() || status.code() == common::StatusCode::kNotFound;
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
  const std::string folder = os::DataDirectory() + CStrConv::unicode_2_utf8(shortUid) + "/";
  if (!IsEnterable(folder)) return false;
  return Answer(folder, create, dir);
}

bool GetUserDefaultFileRecvDirectory(IAppCore*, std::wstring& dir, int create) {
  return Answer(os::DownloadDirectory() + "Norvo/", create, dir);
}

}  // namespace QLMFunction
