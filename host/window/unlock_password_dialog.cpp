/*
 * Asks for a password in two fields and hands it out only after UnlockPasswordRefusal has found
 * nothing against it. OK leads to accept(), which either shows the refusal and leaves the dialog
 * open or moves the password to accepted_ and closes. The caller then fetches it once with
 * TakePassword. The fields are cleared however the dialog ends.
 */
#include "window/unlock_password_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "nvcommon/resource_strings.h"
#include "qlm/types.h"
#include "ui/runtime.h"
#include "window/host_text.h"

namespace host {
namespace {

// The module's rule for unlock passwords (its lock and reply dialogs).
constexpr std::size_t kMinLength = 6;
constexpr std::size_t kMaxLength = 32;

// Overwrites a typed secret before its buffer goes back to the allocator.
void Wipe(QLineEdit* field) {
  QString text = field->text();
  text.fill(QChar(u'\0'));
  field->setText(text);
  field->clear();
}

QLineEdit* AddPasswordRow(QFormLayout* form, const char* labelKey, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(HostText(labelKey), parent);
  label->setBuddy(field);
  form->addRow(label, field);
  return field;
}

}  // namespace

const char* UnlockPasswordRefusal(const std::wstring& password, const std::wstring& confirmation) {
  // The first broken rule decides the message: "abc" confirmed as "abd" is reported as too short,
  // not as a mismatch. Lengths of exactly 6 and 32 pass.
  if (password.empty()) return "Msg_App_Lock_Pwd_Needed";
  if (password.size() < kMinLength) return "Msg_App_Lock_Pwd_Short";
  if (password.size() > kMaxLength) return "Msg_App_Lock_Pwd_Long";
  if (password != confirmation) return "Host_Pwd_Mismatch";
  return nullptr;
}

UnlockPasswordDialog::UnlockPasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(HostText("Host_Set_Pwd_Caption"));
  auto* form = new QFormLayout(this);
  password_ = AddPasswordRow(form, "Host_New_Pwd_Label", this);
  confirmation_ = AddPasswordRow(form, "Host_Confirm_Pwd_Label", this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(HostText("Btn_OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(HostText("Btn_Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &UnlockPasswordDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &UnlockPasswordDialog::reject);
  form->addRow(buttons);
  // finished is emitted for OK and Cancel alike, so one connection covers both.
  connect(this, &QDialog::finished, this, [this] { WipeFields(); });
}

UnlockPasswordDialog::~UnlockPasswordDialog() {
  // Covers a dialog destroyed without having finished. The fields still exist here, because Qt
  // deletes child widgets in the base class destructor, after this body.
  WipeFields();
  std::fill(accepted_.begin(), accepted_.end(), L'\0');
}

void UnlockPasswordDialog::accept() {
  std::wstring password = password_->text().toStdWString();
  std::wstring confirmation = confirmation_->text().toStdWString();
  const char* refusal = UnlockPasswordRefusal(password, confirmation);
  std::fill(confirmation.begin(), confirmation.end(), L'\0');
  if (refusal != nullptr) {
    std::fill(password.begin(), password.end(), L'\0');
    const auto owner = isVisible() ? static_cast<NativeWindow>(winId()) : NativeWindow{0};
    ui::MessageBox(owner, QLMFunction::GetDefineString(refusal),
                   QLMFunction::GetDefineString("Notify"), ui::kIconError | ui::kButtonsOk);
    // The dialog stays open with the first password selected, so typing replaces it; the
    // confirmation is left as it was.
    password_->setFocus();
    password_->selectAll();
    return;
  }
  // Has to precede QDialog::accept(), which emits finished and so clears the fields.
  accepted_ = std::move(password);
  QDialog::accept();
}

// Leaves accepted_ empty, so a second call returns an empty string.
std::wstring UnlockPasswordDialog::TakePassword() { return std::exchange(accepted_, {}); }

void UnlockPasswordDialog::WipeFields() {
  Wipe(password_);
  Wipe(confirmation_);
}

}  // namespace host
