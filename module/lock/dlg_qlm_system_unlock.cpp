/*
 * Passes password tries from the unlock dialog to the lock service, and closes the dialog in the
 * way its modeless or modal run needs.
 */
#include "lock/dlg_qlm_system_unlock.h"

#include "lock/cqlm_system_lock.h"
#include "ui/runtime.h"

CDlgQLMSystemUnlock::CDlgQLMSystemUnlock(CQLMSystemLock* lock, bool selfReleasing)
    : lock_(lock), selfReleasing_(selfReleasing) {
  ReleaseOnDestroy(selfReleasing);
}

CDlgQLMSystemUnlock::~CDlgQLMSystemUnlock() {
  // Skipped after DetachService, when the service may already be gone.
  if (lock_ != nullptr) lock_->OnUnlockDialogGone(this);
}

bool CDlgQLMSystemUnlock::OnKeyReturn() {
  PostCommand(ui::kIdOk);
  return true;
}

bool CDlgQLMSystemUnlock::OnKeyEscape() {
  PostCommand(ui::kIdCancel);
  return true;
}

bool CDlgQLMSystemUnlock::AcceptPassword(const std::wstring& password) {
  return lock_ != nullptr && lock_->Unlock(password.c_str()) == qlm::kLockOk;
}

std::chrono::milliseconds CDlgQLMSystemUnlock::WaitBeforeTry() {
  // With no service the wait is zero, so the try goes straight to AcceptPassword, which refuses
  // it.
  return lock_ != nullptr ? lock_->UnlockWait() : std::chrono::milliseconds(0);
}

void CDlgQLMSystemUnlock::Close(int result) {
  if (selfReleasing_) {
    // Deletes this object: nothing may follow.
    DestroyWindow();
  } else {
    EndDialog(result);
  }
}
