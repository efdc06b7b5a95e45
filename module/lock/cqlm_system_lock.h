// The application lock, published as "systemlock_interface".
//
// It holds the lock state and the unlock password, hides the registered
// windows while the client is locked and announces every change as event 703.
// In edition mode 3 the state and the password check belong to the UI core
// (CNVUICoreOperate); the service forwards to it and keeps only its window
// handling. The password lives in memory only; storing it in
// KSUnlockPassword is the caller's part.
//
// Threads: UI thread only; no locks.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lock/registered_windows.h"
#include "qlm/system_lock.h"
#include "services/lock_service.h"
#include "services/module_services.h"

class CDlgQLMSystemUnlock;

class CQLMSystemLock final : public qlm::IQLMSystemLock {
 public:
  using CloseMode = qlm_module::LockService::CloseMode;

  // `services` give the host core for the announcements (it may be absent)
  // and the store and core for the lock dialog.
  explicit CQLMSystemLock(qlm_module::ModuleServices& services);
  // Closes the unlock window like CloseUnlockWindow, destroys every unlock
  // window still alive (their code goes with the module) and ends a modal
  // unlock dialog as cancelled.
  ~CQLMSystemLock();
  CQLMSystemLock(const CQLMSystemLock&) = delete;
  CQLMSystemLock& operator=(const CQLMSystemLock&) = delete;

  // qlm::IQLMSystemLock
  int ShowLockDialog(NativeWindow owner) override;
  int Lock() override;
  int Unlock(const wchar_t* password) override;
  int ShowUnlockWindow() override;
  int ShowUnlockDialog() override;
  int ForceUnlock() override;
  int IsSystemLocked() override;
  int IsApplicationLocked() override;
  int SetUnlockPassword(const wchar_t* password) override;
  int RegisterWindow(NativeWindow window) override;
  int UnregisterWindow(NativeWindow window) override;

  // See qlm_module::LockService::ForgetUnlockPassword.
  void ForgetUnlockPassword();
  // A module window about to be shown: registered, and while locked held
  // off the screen until unlock.
  void RegisterWindowToShow(NativeWindow window);
  // Closes a held unlock window that still exists and forgets it: posted
  // (logout, quit, shutdown) or sent, handled before this returns (desktop
  // switch).
  void CloseUnlockWindow(CloseMode mode = CloseMode::kPost);
  // The modeless unlock window shown by ShowUnlockWindow, or nullptr.
  CDlgQLMSystemUnlock* unlockWindow() const { return unlockWindow_; }
  const RegisteredWindows& registeredWindows() const { return windows_; }

  // How long the next Unlock must wait after a run of wrong passwords
  // (services/unlock_guard.h); zero when it is heard now.
  std::chrono::milliseconds UnlockWait();

  // From the unlock dialogs, as each one is destroyed: forgets it.
  void OnUnlockDialogGone(CDlgQLMSystemUnlock* dialog);

 private:
  bool InUICoreMode() const;
  // Unlock without the guard: 0, or what refused the password.
  int CheckUnlock(const wchar_t* password);
  void Announce(bool locked);
  void BecomeLocked();
  void BecomeUnlocked();

  qlm_module::ModuleServices& services_;
  int locked_ = 0;
  std::wstring password_;
  CDlgQLMSystemUnlock* unlockWindow_ = nullptr;
  // Every unlock dialog alive that knows this service, held or forgotten.
  std::vector<CDlgQLMSystemUnlock*> liveDialogs_;
  RegisteredWindows windows_;
  // Expires with the service, for a ShowUnlockDialog still in its modal run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
