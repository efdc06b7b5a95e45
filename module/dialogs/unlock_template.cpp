#include "dialogs/unlock_template.h"

#include <QTimer>

#include "common/secure_wipe.h"
#include "nvcommon/resource_strings.h"
#include "ui/edit.h"
#include "ui/runtime.h"

CUnlockDialog::CUnlockDialog() : CNVDialog(kUnlockTemplateId) {}

CUnlockDialog::~CUnlockDialog() { common::SecureWipe(password_); }

bool CUnlockDialog::OnInitDialog() {
  CNVDialog::OnInitDialog();
  if (std::wstring prompt = Prompt(); !prompt.empty()) GetItem(kUnlockTextId).SetText(prompt);
  prompt_ = GetItem(kUnlockTextId).GetText();
  // A wait may still run from before the dialog opened, even from before a restart.
  ShowWait();
  return !FocusPasswordField();
}

void CUnlockDialog::DoDataExchange(ui::DataExchange& exchange) {
  CNVDialog::DoDataExchange(exchange);
  exchange.Text(kUnlockPasswordId, password_);
}

void CUnlockDialog::OnOK() {
  UpdateData(true);
  if (ShowWait()) {
    common::SecureWipe(password_);
    return;
  }
  if (password_.empty()) {
    ShowMessage("Input_Password_", false);
    return;
  }
  const bool accepted = AcceptPassword(password_);
  // The typed text stays in the field for a retry, but not in this copy.
  common::SecureWipe(password_);
  if (!accepted) {
    ShowMessage("Input_Password_Error", true);
    ShowWait();
    FocusPasswordField();
    GetItem<ui::Edit>(kUnlockPasswordId).SelectAll();
    return;
  }
  Finish(ui::kResultOk);
}

void CUnlockDialog::OnCancel() { Finish(ui::kResultCancel); }

void CUnlockDialog::Close(int result) { EndDialog(result); }

void CUnlockDialog::Finish(int result) {
  if (countdown_) countdown_->stop();
  common::SecureWipe(password_);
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

bool CUnlockDialog::ShowWait() {
  const std::chrono::milliseconds wait = WaitBeforeTry();
  const bool waiting = wait.count() > 0;
  GetItem(ui::kIdOk).Enable(!waiting);
  if (!waiting) {
    if (countdown_) countdown_->stop();
    GetItem(kUnlockTextId).SetText(prompt_);
    return false;
  }
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  std::wstring text = QLMFunction::GetDefineString("Unlock_Wait_Seconds");
  if (std::size_t at = text.find(L"%d"); at != std::wstring::npos)
    text.replace(at, 2, std::to_wstring(seconds));
  GetItem(kUnlockTextId).SetText(text);
  if (!countdown_) {
    countdown_ = std::make_unique<QTimer>();
    countdown_->setInterval(250);
    QObject::connect(countdown_.get(), &QTimer::timeout, [this] { ShowWait(); });
  }
  if (!countdown_->isActive()) countdown_->start();
  return true;
}
