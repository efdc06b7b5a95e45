// CUnlockDialog: the base of both unlock dialogs on template 129. It asks
// for a password, refuses an empty one, and ends with OK once the password
// is accepted; the dialogs differ only in how a password is accepted. Both
// tell a missing password with the information icon and a wrong one with
// the error icon, under the product's caption, and a wrong password stays
// in the field selected, so that typing again replaces it. The typed
// password is wiped from memory as soon as it has been checked and when the
// dialog ends. After a run of wrong passwords (services/unlock_guard.h) the
// text above the field counts down the wait, OK is off, and a try before
// the wait ends is not checked. UI thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "nvcommon/nv_dialog.h"

inline constexpr int kUnlockTemplateId = 129;
inline constexpr int kUnlockPasswordId = 30002;
inline constexpr int kUnlockTextId = 1109;

class QTimer;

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
  // How long the next try must wait; the default never waits.
  virtual std::chrono::milliseconds WaitBeforeTry() { return std::chrono::milliseconds(0); }
  // The text above the field; empty: the template's.
  virtual std::wstring Prompt() const { return {}; }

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
  // Shows the wait that is left, or the prompt again once there is none;
  // whether a try must wait.
  bool ShowWait();

  std::wstring password_;
  std::wstring prompt_;
  std::unique_ptr<QTimer> countdown_;
};
