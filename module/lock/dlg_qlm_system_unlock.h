// The unlock dialog of a locked client (template 129): a correct password
// unlocks through the lock service. Shown modeless by ShowUnlockWindow, where
// it owns itself and goes when its window is destroyed, or run modally by
// ShowUnlockDialog. Failed attempts are not counted. UI thread only.
#pragma once

#include <string>

#include "nvcommon/nv_dialog.h"

class CQLMSystemLock;

class CDlgQLMSystemUnlock final : public CNVDialog {
 public:
  // `lock` checks the password and is told when the dialog goes (it may be
  // null: every password is then refused). A `selfReleasing` dialog destroys
  // its window instead of ending a modal run and deletes itself afterwards.
  CDlgQLMSystemUnlock(CQLMSystemLock* lock, bool selfReleasing);
  ~CDlgQLMSystemUnlock() override;

  bool selfReleasing() const { return selfReleasing_; }
  // The lock service goes first: the dialog no longer reaches it.
  void DetachService() { lock_ = nullptr; }

  // Post OK / Cancel, so the command runs after the key press.
  bool OnKeyReturn() override;
  bool OnKeyEscape() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void Finish(int result);

  CQLMSystemLock* lock_;
  bool selfReleasing_;
  std::wstring password_;
};
