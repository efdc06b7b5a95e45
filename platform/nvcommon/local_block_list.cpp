// The local block list lives in a user setting, so it follows the user's
// other settings: saved enciphered, announced with event 702.
#include <algorithm>
#include <string>
#include <vector>

#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"

namespace QLMFunction {
namespace {

// Separates the ids in the stored text, so no id may contain it; AddToLocalBlockList enforces
// this.
constexpr wchar_t kSeparator = L',';

// Empty items carry no id: a stored ",," blocks nobody.
std::vector<std::wstring> SplitIds(const std::wstring& text) {
  std::vector<std::wstring> items;
  GetStringList(text, items, std::wstring(1, kSeparator));
  std::erase_if(items, [](const std::wstring& item) { return item.empty(); });
  return items;
}

// The inverse of SplitIds: "a" and "b" become "a,b", and an empty list becomes an empty text.
std::wstring JoinIds(const std::vector<std::wstring>& ids) {
  std::wstring text;
  for (const std::wstring& id : ids) {
    if (!text.empty()) text += kSeparator;
    text += id;
  }
  return text;
}

bool Contains(const std::vector<std::wstring>& ids, const std::wstring& uid) {
  return std::find(ids.begin(), ids.end(), uid) != ids.end();
}

// Rewrites the whole list as one setting value, so callers must pass every id that is to stay
// blocked, not just the changed one.
bool Store(IAppCore* core, const std::vector<std::wstring>& ids) {
  return SetUserSetting(core, UserKey::KSBlockUserList, JoinIds(ids));
}

}  // namespace

bool IsFriendShip(int relation1, int relation2) { return relation1 == 1 && relation2 == 1; }

bool GetLocalBlockList(IAppCore* core, std::vector<std::wstring>& uids) {
  std::wstring text;
  // When the setting can't be read, uids keeps its former contents; the add and remove functions
  // then stop before they overwrite a list they haven't seen.
  if (!GetUserSetting(core, UserKey::KSBlockUserList, text)) return false;
  uids = SplitIds(text);
  return true;
}

bool InLocalBlockList(IAppCore* core, const std::wstring& uid) {
  std::vector<std::wstring> ids;
  // An unreadable list counts as not blocked.
  return !uid.empty() && GetLocalBlockList(core, ids) && Contains(ids, uid);
}

bool AddToLocalBlockList(IAppCore* core, const std::wstring& uid) {
  // An id such as "a,b" would be read back as two ids, "a" and "b".
  if (uid.empty() || uid.find(kSeparator) != std::wstring::npos) return false;
  std::vector<std::wstring> ids;
  if (!GetLocalBlockList(core, ids)) return false;
  // Already present counts as success, and skipping the store avoids a needless save and its
  // event.
  if (Contains(ids, uid)) return true;
  ids.push_back(uid);
  return Store(core, ids);
}

bool RemoveFromLocalBlockList(IAppCore* core, const std::wstring& uid) {
  std::vector<std::wstring> ids;
  if (!GetLocalBlockList(core, ids)) return false;
  // std::erase returns how many items it removed; 0 means the id wasn't listed, so there is
  // nothing to save.
  if (std::erase(ids, uid) == 0) return true;
  return Store(core, ids);
}

}  // namespace QLMFunction
