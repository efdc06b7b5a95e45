// The shared library's folder chooser, run through the installed ui::Runtime
// (the toolkit's folder dialog on the desktop, a script in tests).
#pragma once

#include <string>

#include "qlm/types.h"

namespace QLMFunction {

// Lets the user choose a folder, starting at the folder in `path`. True when
// one was chosen: `path` is then that folder, ending with '/' as every
// folder of the platform does. False when cancelled; `path` is untouched.
bool BrowseFolder(NativeWindow owner, const std::wstring& title, std::wstring& path);

}  // namespace QLMFunction
