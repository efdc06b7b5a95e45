// The service "systemlock_interface": the application lock.
#pragma once

#include "qlm/types.h"

namespace qlm {

// What the lock's operations answer.
inline constexpr int kLockOk = 0;
// The dialog was cancelled, the password was wrong, the client stays
// locked, or no unlock password is held.
inline constexpr int kLockFailed = -1;
// Lock() without an unlock password.
inline constexpr int kLockNoPassword = -101;
// Unlock() too soon after five or more wrong passwords in a row: the
// password was not checked. Try again after the wait (1 s, doubling with
// each further wrong one, at most 30 s).
inline constexpr int kLockTryLater = -102;

class IQLMSystemLock {
 public:
  virtual int ShowLockDialog(NativeWindow owner) = 0;  // 0 OK, else -1
  virtual int Lock() = 0;                              // 0; -101 without password
  virtual int Unlock(const wchar_t* password) = 0;     // 0; -1 wrong; -102 too soon
  virtual int ShowUnlockWindow() = 0;                  // modeless
  virtual int ShowUnlockDialog() = 0;                  // modal
  virtual int ForceUnlock() = 0;
  virtual int IsSystemLocked() = 0;
  virtual int IsApplicationLocked() = 0;
  virtual int SetUnlockPassword(const wchar_t* password) = 0;  // 0 when one is held
  virtual int RegisterWindow(NativeWindow window) = 0;
  virtual int UnregisterWindow(NativeWindow window) = 0;

 protected:
  ~IQLMSystemLock() = default;
};

}  // namespace qlm
