// The UI core's own lock: in edition mode 3 the lock state and the password
// check belong to the shared library rather than to the settings module. One
// state per process, held by the library; every operation runs on the UI
// thread. Results follow the lock service: 0 success, -1 wrong or missing
// password, -101 lock without a password.
#pragma once

class CNVUICoreOperate {
 public:
  static constexpr int kResultOk = 0;
  static constexpr int kResultWrongPassword = -1;
  static constexpr int kResultNoPassword = -101;

  // Locks when a password is held; locking twice is 0.
  static int UILockSystem();
  // Unlocks with the held password (exact, case-sensitive). 0 when not locked.
  static int UIUnlockSystem(const wchar_t* password);
  // `locked` is 1 while locked here or while the host's service holds the
  // lock (IsServiceLock), else 0. Always 0.
  static int UIIsSystemLocked(int& locked);
  // `locked` is 1 while locked here, else 0. Always 0.
  static int UIIsApplicationLocked(int& locked);
  // Holds `password` for later unlocks; a missing or empty one is refused
  // with -1 and the previous password stays.
  static int UISetUnlockPassword(const wchar_t* password);
  // Drops the held password (its user has gone or another came); refused
  // with -1 while locked, which still needs it.
  static int UIForgetUnlockPassword();
};
