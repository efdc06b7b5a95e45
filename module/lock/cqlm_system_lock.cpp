#include "lock/cqlm_system_lock.h"

#include <algorithm>

#include "common/secure_wipe.h"
#include "lock/dlg_qlm_system_unlock.h"
#include "lock/lock_dialog_launcher.h"
#include "nvcommon/edition_mode.h"
#include "nvcommon/nv_ui_core_operate.h"
#include "nvcommon/qlm_function.h"
#include "qlm/events.h"
#include "services/unlock_guard.h"
#include "ui/native_window.h"
#include "ui/runtime.h"

namespace {

constexpr qlm_module::UnlockSecret kSecret = qlm_module::UnlockSecret::kUnlockPassword;

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == L'\0'; }

}  // namespace

CQLMSystemLock::CQLMSystemLock(qlm_module::ModuleServices& services) : services_(services) {}

CQLMSystemLock::~CQLMSystemLock() {
  CloseUnlockWindow(CloseMode::kPost);
  // A posted close would reach a dialog whose code may be unloaded by then;
  // the windows go now instead.
  std::vector<CDlgQLMSystemUnlock*> dialogs;
  dialogs.swap(liveDialogs_);
  for (CDlgQLMSystemUnlock* dialog : dialogs) {
    dialog->DetachService();
    if (dialog->selfReleasing()) {
      dialog->DestroyWindow();
    } else {
      // A modal run of ShowUnlockDialog: nothing is left to unlock through.
      dialog->EndDialog(ui::kResultCancel);
    }
  }
  common::SecureWipe(password_);
}

int CQLMSystemLock::ShowLockDialog(NativeWindow owner) {
  return RunLockDialog(owner, services_) == ui::kResultOk ? qlm::kLockOk : qlm::kLockFailed;
}

int CQLMSystemLock::Lock() {
  if (InUICoreMode()) {
    const bool wasLocked = IsApplicationLocked() != 0;
    const int result = CNVUICoreOperate::UILockSystem();
    // Only a change is announced: a second lock would otherwise count the
    // windows it hid itself as hidden by the user, and never show them again.
    if (!wasLocked && IsApplicationLocked() != 0) BecomeLocked();
    return result;
  }
  if (password_.empty()) return qlm::kLockNoPassword;
  if (locked_ != 0) return qlm::kLockOk;
  locked_ = 1;
  BecomeLocked();
  return qlm::kLockOk;
}

int CQLMSystemLock::Unlock(const wchar_t* password) {
  qlm_module::UnlockGuard* guard = services_.unlockGuard();
  if (IsApplicationLocked() == 0 && !InUICoreMode()) return qlm::kLockOk;
  // Too soon after a run of wrong passwords, nothing is checked.
  if (UnlockWait().count() > 0) return qlm::kLockTryLater;
  const int result = CheckUnlock(password);
  if (guard != nullptr) guard->CountTry(kSecret, result == qlm::kLockOk);
  return result;
}

std::chrono::milliseconds CQLMSystemLock::UnlockWait() {
  qlm_module::UnlockGuard* guard = services_.unlockGuard();
  return guard != nullptr ? guard->WaitBeforeTry(kSecret) : std::chrono::milliseconds(0);
}

int CQLMSystemLock::CheckUnlock(const wchar_t* password) {
  if (InUICoreMode()) {
    const bool wasLocked = IsApplicationLocked() != 0;
    const int result = CNVUICoreOperate::UIUnlockSystem(password != nullptr ? password : L"");
    if (wasLocked && IsApplicationLocked() == 0) BecomeUnlocked();
    return result;
  }
  if (locked_ == 0) return qlm::kLockOk;
  if (!password_.empty() &&
      !common::ConstantTimeEquals(password_, password != nullptr ? password : L"")) {
    return qlm::kLockFailed;
  }
  locked_ = 0;
  BecomeUnlocked();
  return qlm::kLockOk;
}

int CQLMSystemLock::ShowUnlockWindow() {
  // In edition mode 3 the UI core may be locked under a password this
  // service was never given: ask, as ShowUnlockDialog does.
  if (!InUICoreMode() && password_.empty()) return Unlock(L"");
  CloseUnlockWindow(CloseMode::kPost);

  // The dialog owns itself from here: it is released when its window goes.
  auto* dialog = new CDlgQLMSystemUnlock(this, /*selfReleasing=*/true);
  liveDialogs_.push_back(dialog);
  if (!dialog->Create(/*show=*/false).ok()) {
    delete dialog;
    return qlm::kLockFailed;
  }
  unlockWindow_ = dialog;
  const NativeWindow window = dialog->GetWindow();
  ui::CenterOnScreen(window);
  ui::BringToFront(window);
  // Lifts it above every other window once, without keeping it there.
  ui::SetTopmost(window, true);
  ui::SetTopmost(window, false);
  ui::BringToFront(window);
  return qlm::kLockOk;
}

int CQLMSystemLock::ShowUnlockDialog() {
  if (!InUICoreMode() && password_.empty()) return Unlock(L"");
  CloseUnlockWindow(CloseMode::kPost);
  const std::weak_ptr<bool> alive = alive_;
  {
    CDlgQLMSystemUnlock dialog(this, /*selfReleasing=*/false);
    liveDialogs_.push_back(&dialog);
    dialog.DoModal();
  }
  // The service may have gone during the modal run (module shutdown).
  if (alive.expired()) return qlm::kLockFailed;
  unlockWindow_ = nullptr;
  return IsSystemLocked() != 0 ? qlm::kLockFailed : qlm::kLockOk;
}

int CQLMSystemLock::ForceUnlock() {
  if (locked_ != 0) {
    locked_ = 0;
    BecomeUnlocked();
  }
  return 0;
}

int CQLMSystemLock::IsSystemLocked() {
  if (InUICoreMode()) {
    int value = 0;
    CNVUICoreOperate::UIIsSystemLocked(value);
    return value;
  }
  if (locked_ != 0) return 1;
  return QLMFunction::IsServiceLock() ? 1 : 0;
}

int CQLMSystemLock::IsApplicationLocked() {
  if (InUICoreMode()) {
    int value = 0;
    CNVUICoreOperate::UIIsApplicationLocked(value);
    return value;
  }
  return locked_;
}

int CQLMSystemLock::SetUnlockPassword(const wchar_t* password) {
  if (InUICoreMode()) {
    if (IsEmpty(password)) return qlm::kLockFailed;
    CNVUICoreOperate::UISetUnlockPassword(password);
  }
  common::SecureWipe(password_);
  if (password != nullptr) password_ = password;
  return password_.empty() ? qlm::kLockFailed : qlm::kLockOk;
}

int CQLMSystemLock::RegisterWindow(NativeWindow window) {
  if (!windows_.Add(window)) return 0;
  // In edition mode 3 the lock state lives in the UI core, not in locked_: a
  // window opened while that lock holds must disappear too.
  if (IsApplicationLocked() != 0) windows_.HideLate(window);
  return 0;
}

void CQLMSystemLock::ForgetUnlockPassword() {
  if (IsApplicationLocked() != 0) return;
  if (InUICoreMode()) CNVUICoreOperate::UIForgetUnlockPassword();
  common::SecureWipe(password_);
  password_.clear();
}

void CQLMSystemLock::RegisterWindowToShow(NativeWindow window) {
  if (!windows_.Add(window)) return;
  if (IsApplicationLocked() != 0) windows_.HoldUntilUnlock(window);
}

int CQLMSystemLock::UnregisterWindow(NativeWindow window) {
  windows_.Remove(window);
  return 0;
}

void CQLMSystemLock::CloseUnlockWindow(CloseMode mode) {
  CDlgQLMSystemUnlock* dialog = unlockWindow_;
  if (dialog == nullptr) return;
  unlockWindow_ = nullptr;
  const NativeWindow window = dialog->GetWindow();
  if (!ui::IsWindow(window)) return;
  if (mode == CloseMode::kSend) {
    ui::SendClose(window);
  } else {
    ui::PostClose(window);
  }
}

void CQLMSystemLock::OnUnlockDialogGone(CDlgQLMSystemUnlock* dialog) {
  std::erase(liveDialogs_, dialog);
  if (unlockWindow_ == dialog) unlockWindow_ = nullptr;
}

bool CQLMSystemLock::InUICoreMode() const {
  return QLMFunction::GetQLMMode() == nvcommon::kEditionUICore;
}

void CQLMSystemLock::Announce(bool locked) {
  QLMFunction::NotifyEvent(services_.hostCore(), qlm::kEventLockStateChanged, 0, locked ? 1 : 0,
                           qlm::kEventFlag);
}

void CQLMSystemLock::BecomeLocked() {
  Announce(true);
  windows_.HideAll();
}

void CQLMSystemLock::BecomeUnlocked() {
  Announce(false);
  windows_.ShowAll();
}
