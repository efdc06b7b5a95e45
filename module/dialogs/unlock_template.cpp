/*
 * Runs one attempt at a time: OnOK reads the field, lets the derived class judge the password, and
 * either stays open for a retry or goes to Finish. Cancel goes to Finish too, so both endings
 * clear the field before Close.
 */
#include "dialogs/unlock_template.h"

#include "common/secure_wipe.h"
#include "nvcommon/resource_strings.h"
#include "ui/edit.h"
#include "ui/runtime.h"

CUnlockDialog::CUnlockDialog() : CNVDialog(kUnlockTemplateId) {}

CUnlockDialog::~CUnlockDialog() { common::SecureWipe(password_); }

bool CUnlockDialog::OnInitDialog() {
  CNVDialog::OnInitDialog();
  // False tells the dialog manager that the focus has been set here; true lets it choose a control
  // itself.
  return !FocusPasswordField();
}

void CUnlockDialog::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kUnlockPasswordId, password_);
}

void CUnlockDialog::OnOK() {
  UpdateData(true);
  // Stops here, so AcceptPassword never sees an empty password.
  if (password_.empty()) {
    ShowMessage("Input_Password_", false);
    return;
  }
  // The answer is kept because the password is wiped before it is acted on.
  const bool accepted = AcceptPassword(password_);
  // The typed text stays in the field for a retry, but not in this copy.
  common::SecureWipe(password_);
  if (!accepted) {
    ShowMessage("Input_Password_Error", true);
    FocusPasswordField();
    GetItem<ui::Edit>(kUnlockPasswordId).SelectAll();
    return;
  }
  Finish(ui::kResultOk);
}

void CUnlockDialog::OnCancel() { Finish(ui::kResultCancel); }

void CUnlockDialog::Close(int result) { EndDialog(result); }

void CUnlockDialog::Finish(int result) {
  common::SecureWipe(password_);
  // Sends the wiped member to the control, so the typed text leaves the field as well.
  UpdateData(false);
  // May delete this object: nothing may follow.
  Close(result);
}

void CUnlockDialog::ShowMessage(const char* resourceKey, bool refusal) {
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString(resourceKey),
                 QLMFunction::GetDefineString("Norvo"),
                 (refusal ? ui::kIconError : ui::kIconInformation) | ui::kButtonsOk);
}

bool CUnlockDialog::FocusPasswordField() { return GetItem<ui::Edit>(kUnlockPasswordId).SetFocus(); }
