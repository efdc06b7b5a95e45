/*
 * Checks user ids and converts them to item numbers and to and from the comma-separated white list
 * text.
 */
#include "contacts/user_ids.h"

#include "nvcommon/c_integer.h"

namespace contacts {

bool IsStorableUserId(const std::wstring& uid) {
  return uid.find_first_not_of(L' ') != std::wstring::npos && uid.find(L',') == std::wstring::npos;
}

std::intptr_t UserIdNumber(const std::wstring& uid) { return nvcommon::ParseCInteger(uid); }

std::vector<std::wstring> SplitWhiteList(const std::wstring& text) {
  std::vector<std::wstring> ids;
  if (text.empty()) return ids;
  std::size_t start = 0;
  // Only a comma at position 0 fails the second test: "a,,b" gives "a", "" and "b", while ",a"
  // stays one item.
  for (std::size_t comma = text.find(L','); comma != std::wstring::npos && comma > 0;
       comma = text.find(L',', start)) {
    ids.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  ids.push_back(text.substr(start));
  return ids;
}

std::optional<std::wstring> JoinWhiteList(const std::vector<std::wstring>& ids,
                                          std::size_t maxChars) {
  std::wstring text;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += L',';
    text += ids[i];
    // Commas count as well: "12" and "34" need 5 characters, so a limit of 4 gives nullopt.
    if (text.size() > maxChars) return std::nullopt;
  }
  return text;
}

}  // namespace contacts
