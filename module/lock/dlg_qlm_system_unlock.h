// The unlock dialog of a locked client (template 129): a correct password
// unlocks through the lock service. Shown modeless by ShowUnlockWindow, where
// it owns itself and goes when its window is destroyed, or run modally by
// ShowUnlockDialog. Wrong passwords are counted by the lock service (each
// try waits once five in a row were wrong). UI thread only.
#pragma once

#include "dialogs/unlock_template.h"

class CQLMSystemLock;

class CDlgQLMSystemUnlock final : public CUnlockDialog {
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
  bool AcceptPassword(const std::wstring& password) override;
  std::chrono::milliseconds WaitBeforeTry() override;
  void Close(int result) override;

 private:
  CQLMSystemLock* lock_;
  bool selfReleasing_;
};
