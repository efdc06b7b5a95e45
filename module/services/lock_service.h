// What the frame, the event handler and the dialogs need from the lock
// service beyond the interface it publishes.
#pragma once

#include "qlm/system_lock.h"

namespace qlm_module {

class LockService {
 public:
  virtual ~LockService() = default;
  // What "systemlock_interface" publishes.
  virtual qlm::IQLMSystemLock& Published() = 0;
  // Closes a held unlock window that still exists and forgets it. kPost does
  // not wait for the window (logout, quit, shutdown); kSend returns after the
  // window has handled the close (desktop switch).
  enum class CloseMode { kPost, kSend };
  virtual void CloseUnlockWindow(CloseMode mode) = 0;
  // Registers a window of the module that is about to be shown (a sheet or
  // dialog at creation). While the client is locked it stays off the screen
  // and appears at unlock, where RegisterWindow would keep it hidden.
  virtual void RegisterWindowToShow(NativeWindow window) = 0;
  // Drops the held unlock password (and the UI core's in edition mode 3,
  // where an empty password cannot replace it) when a user logs in or out;
  // nothing while the client is locked, which still needs it.
  virtual void ForgetUnlockPassword() = 0;
};

}  // namespace qlm_module
