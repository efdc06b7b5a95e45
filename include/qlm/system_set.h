// The service "systemset_wnd": the settings window.
#pragma once

#include "qlm/types.h"

namespace qlm {

class IQLMSystemSet {
 public:
  // 1 when a sheet was shown and closed, or an open one brought forward;
  // 0 when the settings lock refused. A negative page asks for none in particular.
  virtual int ShowSettingsWnd(NativeWindow parent, int page) = 0;
  // Always 1; forgets the start page. Does not close an open sheet.
  virtual int CloseSettingsWnd() = 0;
  virtual ~IQLMSystemSet() = default;
};

}  // namespace qlm
