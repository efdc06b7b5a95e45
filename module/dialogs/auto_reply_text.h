// The automatic reply as the lock dialog shows it. The catalogue's default
// reply is one Chinese text (with a typo); while the reply is still that
// default, the dialog shows the default reply of the UI language instead,
// and an untouched reply is stored as the catalogue's default again, so the
// stored value does not change merely because the dialog was opened.
#pragma once

#include <string>

namespace dialogs {

std::wstring ShownAutoReply(const std::wstring& stored);
// What to store for `shown`, the reply having been `stored` when the dialog
// opened.
std::wstring StoredAutoReply(const std::wstring& shown, const std::wstring& stored);

}  // namespace dialogs
