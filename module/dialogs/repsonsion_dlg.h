// CRepsonsionDlg: the lock and automatic reply dialog (template 114). It sets
// the password that unlocks the locked client and the reply the client sends
// while it is locked.
//
// Standalone (the lock service's lock dialog) it reads its values from the
// user settings, and its lock button locks the client at once. Embedded (the
// General page) the page fills the fields first and reads them back after
// OK. Either way OK and the lock button validate the password (6 to 32
// characters), write the three settings and hand the password to the lock
// service. UI thread only.
#pragma once

#include <string>

#include "dialogs/nvs_dialog.h"

class CRepsonsionDlg final : public CNVSDialog {
 public:
  struct Fields {
    std::wstring unlockPassword;  // KSUnlockPassword
    int showPassword = 0;
    int autoReply = 0;           // KSAutoReply
    std::wstring autoReplyText;  // KSAutoReplyContent
  };

  // `embedded` 0: standalone; 1: filled by the caller.
  CRepsonsionDlg(NativeWindow parent, int embedded, qlm_module::ModuleServices& services);
  ~CRepsonsionDlg() override;

  Fields& fields() { return fields_; }
  // The character the password field masks with.
  wchar_t passwordChar() const { return passwordChar_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;

 private:
  void OnAutoReplyClicked();
  void OnShowPasswordClicked();
  void OnLockNow();
  void ReadSettings();
  void EnableReplyText();
  // Validates the password and writes the settings; false when refused
  // (the message has been shown).
  bool ValidateAndStore();
  void RememberPasswordChar();

  int embedded_;
  Fields fields_;
  // The reply as it was when the dialog opened (see dialogs::ShownAutoReply).
  std::wstring storedReply_;
  wchar_t passwordChar_ = L'*';
};
