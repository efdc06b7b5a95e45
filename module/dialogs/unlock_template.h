// CUnlockDialog: the base of both unlock dialogs on template 129. It asks
// for a password, refuses an empty one, and ends with OK once the password
// is accepted; the dialogs differ only in how a password is accepted. Both
// tell a missing password with the information icon and a wrong one with
// the error icon, under the product's caption, and a wrong password stays
// in the field selected, so that typing again replaces it. The typed
// password is wiped from memory as soon as it has been checked and when the
// dialog ends. UI thread only.
#pragma once

#include <string>

#include "nvcommon/nv_dialog.h"

inline constexpr int kUnlockTemplateId = 129;
inline constexpr int kUnlockPasswordId = 30002;
inline constexpr int kUnlockTextId = 1109;

class CUnlockDialog : public CNVDialog {
 public:
  ~CUnlockDialog() override;

 protected:
  CUnlockDialog();

  // Whether `password` (never empty) opens the dialog.
  virtual bool AcceptPassword(const std::wstring& password) = 0;
  // Ends the dialog with `result` once the field is wiped; the default ends
  // a modal run.
  virtual void Close(int result);

  // Focuses the password field; true unless the focus could not be given.
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void Finish(int result);
  void ShowMessage(const char* resourceKey, bool refusal);
  // Gives the password field the focus; false when the template has none.
  bool FocusPasswordField();

  std::wstring password_;
};
