// Opens a web address in the user's browser through the desktop's opener.
#pragma once

#include <string>

namespace QLMFunction {

// Hands `address` to `xdg-open` (found on PATH, started without a shell, the
// address as its one argument) and returns without waiting for the browser.
// Only http and https addresses are opened: the opener would run a local
// file or another scheme's handler. False when refused or when the opener
// cannot be started.
bool OpenWebBrowser(const std::wstring& address);

// Whether OpenWebBrowser accepts `address`: "http://" or "https://" (any
// letter case) followed by at least one character, and no space or control
// character anywhere.
bool IsWebAddress(const std::wstring& address);

}  // namespace QLMFunction
