/*
 * Expands a short user id to its full form and checks that a short id can serve as a folder name.
 * The two are independent: expanding does no checking.
 */
#include "cli/user_id.h"

namespace host {

// An '@' at any position counts as a full id. An empty id is not refused here and becomes the bare
// suffix.
std::wstring FullUserId(std::wstring_view uid) {
  std::wstring full(uid);
  if (full.find(L'@') == std::wstring::npos) full += kDefaultUidSuffix;
  return full;
}

std::string CheckShortUserId(std::wstring_view shortUid) {
  if (shortUid.empty()) return "the user id is empty";
  if (shortUid == L"." || shortUid == L"..") return "the user id may not be '.' or '..'";
  if (shortUid.find(L'/') != std::wstring_view::npos) return "the user id may not contain '/'";
  if (shortUid.find(L'\0') != std::wstring_view::npos) return "the user id may not contain NUL";
  return {};
}

}  // namespace host
