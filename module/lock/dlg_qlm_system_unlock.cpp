#include "lock/dlg_qlm_system_unlock.h"

#include "lock/cqlm_system_lock.h"
#include "lock/secure_wipe.h"
#include "lock/unlock_template.h"
#include "nvcommon/resource_strings.h"
#include "ui/runtime.h"

namespace {

// A plain box: OK only, no icon, the application's caption.
void ShowPlainMessage(NativeWindow owner, const char* resourceKey) {
  ui::MessageBox(owner, QLMFunction::GetDefineString(resourceKey), std::wstring(),
                 ui::kIconNone | ui::kButtonsOk);
}

}  // namespace

CDlgQLMSystemUnlock::CDlgQLMSystemUnlock(CQLMSystemLock* lock, bool selfReleasing)
    : CNVDialog(kUnlockTemplateId), lock_(lock), selfReleasing_(selfReleasing) {
  ReleaseOnDestroy(selfReleasing);
}

CDlgQLMSystemUnlock::~CDlgQLMSystemUnlock() {
  SecureWipe(password_);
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

bool CDlgQLMSystemUnlock::OnInitDialog() {
  CNVDialog::OnInitDialog();
  return !FocusPasswordField(*this);
}

void CDlgQLMSystemUnlock::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kUnlockPasswordId, password_);
}

void CDlgQLMSystemUnlock::OnOK() {
  UpdateData(true);
  if (password_.empty()) {
    ShowPlainMessage(GetWindow(), "Input_Password_");
    return;
  }
  const int result = lock_ != nullptr ? lock_->Unlock(password_.c_str()) : -1;
  // The typed text stays in the field for a retry, but not in this copy.
  SecureWipe(password_);
  if (result != 0) {
    ShowPlainMessage(GetWindow(), "Input_Password_Error");
    FocusPasswordField(*this);
    return;
  }
  Finish(ui::kResultOk);
}

void CDlgQLMSystemUnlock::OnCancel() { Finish(ui::kResultCancel); }

void CDlgQLMSystemUnlock::Finish(int result) {
  ClearPasswordField(*this, password_);
  if (selfReleasing_) {
    // Deletes this object: nothing may follow.
    DestroyWindow();
  } else {
    EndDialog(result);
  }
}
