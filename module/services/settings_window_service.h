// What the frame and the event handler need from the settings-window
// service. Each sheet operation does nothing while no sheet is open.
#pragma once

#include "qlm/system_set.h"

namespace qlm_module {

class SettingsWindowService {
 public:
  virtual ~SettingsWindowService() = default;
  // What "systemset_wnd" publishes.
  virtual qlm::IQLMSystemSet& Published() = 0;
  // The sheet rebuilds its page list (events 153 and 1200).
  virtual void RefreshPages() = 0;
  // Posts the sheet its "settings received" message (event 712).
  virtual void PostSettingsReceived() = 0;
  // Refreshes the State page when it has a window (event 702).
  virtual void RefreshStatePage() = 0;
};

}  // namespace qlm_module
