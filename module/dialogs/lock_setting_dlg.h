// CLockSettingDlg: asks for the settings password (template 157), 6 to 32
// characters. The creator passes the current password in and takes the new
// one out after OK; storing it is the creator's part. The lock command
// (command 3) instead stores the typed password as the unlock password,
// locks the client and ends as Cancel. UI thread only.
#pragma once

#include <string>

#include "dialogs/nvs_dialog.h"

class CLockSettingDlg final : public CNVSDialog {
 public:
  CLockSettingDlg(NativeWindow owner, qlm_module::ModuleServices& services);
  ~CLockSettingDlg() override;

  // Bound to edit 1125; set before the run, read after OK.
  std::wstring& password() { return password_; }
  int showPassword() const { return showPassword_; }
  wchar_t passwordChar() const { return passwordChar_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;

 private:
  void OnShowPasswordClicked();
  void OnLock();
  // Reads the controls and checks the length; false when refused.
  bool Validate();

  std::wstring password_;
  int showPassword_ = 0;
  wchar_t passwordChar_ = L'*';
};
