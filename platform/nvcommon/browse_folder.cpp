/*
 * Passes the request to the current ui runtime and treats an empty answer as a cancel; a slash is
 * added only where missing.
 */
#include "nvcommon/browse_folder.h"

#include "ui/runtime.h"

namespace QLMFunction {

bool BrowseFolder(NativeWindow owner, const std::wstring& title, std::wstring& path) {
  std::optional<std::wstring> chosen =
      ui::CurrentRuntime().ChooseFolder(ui::FolderRequest{owner, title, path});
  if (!chosen || chosen->empty()) return false;
  if (chosen->back() != L'/') chosen->push_back(L'/');
  path = std::move(*chosen);
  return true;
}

}  // namespace QLMFunction
