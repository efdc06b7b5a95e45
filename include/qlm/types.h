// Basic types shared by hosts and the settings module.
#pragma once

#include <cstdint>

namespace qlm {

// The toolkit's native window id (Qt's WId); 0 names no window.
using NativeWindow = std::uintptr_t;

}  // namespace qlm

using qlm::NativeWindow;
