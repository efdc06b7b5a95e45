// CUnlockDialog: the base of both unlock dialogs on template 129. It asks
// for a password, refuses an empty one, and ends with OK once the password
// is accepted; the dialogs differ only in how a password is accepted (and
// how their messages look). The typed password is wiped from memory as soon
// as it has been checked and when the dialog ends. UI thread only.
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
  // kPlain: OK only, no icon, the application's caption. kCaptioned: the
  // product's caption, an information icon for an empty password and an
  // error icon for a refused one.
  enum class MessageStyle { kPlain, kCaptioned };

  explicit CUnlockDialog(MessageStyle style);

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

  MessageStyle style_;
  std::wstring password_;
};
