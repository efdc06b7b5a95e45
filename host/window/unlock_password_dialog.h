// Asks for a new unlock password twice. OK keeps the dialog open until the
// password follows the module's rule (6 to 32 characters) and both fields
// agree; refusals are message boxes through ui::MessageBox.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace host {

// The resource key of the message that refuses `password`, or nullptr when
// it may be used.
const char* UnlockPasswordRefusal(const std::wstring& password, const std::wstring& confirmation);

class UnlockPasswordDialog : public QDialog {
 public:
  explicit UnlockPasswordDialog(QWidget* parent = nullptr);
  ~UnlockPasswordDialog() override;

  // The accepted password; wiped from the fields. Empty before OK.
  std::wstring TakePassword();

  void accept() override;
  QLineEdit* passwordField() const { return password_; }
  QLineEdit* confirmationField() const { return confirmation_; }

 private:
  void WipeFields();

  QLineEdit* password_ = nullptr;
  QLineEdit* confirmation_ = nullptr;
  std::wstring accepted_;
};

}  // namespace host
