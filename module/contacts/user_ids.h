// User ids as the contact dialogs and the Safety policy page handle them:
// kept as the text they were entered with; the number is only what a list
// entry carries beside its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace contacts {

// Whether `uid` can be listed: not empty, not only spaces, and free of the
// "," that separates stored ids (such an id would come back as other ids).
bool IsStorableUserId(const std::wstring& uid);

// The id read as a decimal number (text that does not begin with digits
// reads as 0), as a list entry's item data.
std::intptr_t UserIdNumber(const std::wstring& uid);

// The stored white list (KSSpecifyUserList): each "," ends an item (possibly
// empty) and the text after the last one is the last item. A "," at the
// very start stops the split, so the whole text is then one item. The empty
// text is the empty list.
std::vector<std::wstring> SplitWhiteList(const std::wstring& text);
// The ids joined with ","; nullopt when the text would be longer than
// `maxChars`: a list is never cut into a different one.
std::optional<std::wstring> JoinWhiteList(const std::vector<std::wstring>& ids,
                                          std::size_t maxChars);

}  // namespace contacts
