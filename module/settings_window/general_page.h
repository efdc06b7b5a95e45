// CQLMSystemSetGeneralPage: the General page (template 110): start with
// the system, run as a service, log in by default, start hidden, start
// locked, the nickname, the way into the lock and automatic reply dialog,
// and the link to the online account settings.
//
// The start-up flags come from the system (the service and the auto-start
// entry) except in edition mode 3, where the store holds them; they are
// always written to the store, which carries them out. The page keeps a
// model and a copy as last read; Apply writes only what differs.
#pragma once

#include <string>

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetGeneralPage final : public CNVSPropertyPage {
 public:
  struct Model {
    int startWithSystem = 0;             // KSAutoStart
    int runAsService = 0;                // KSServiceRun
    int defaultLogin = 0;                // KSDefaultLogin and the login record
    int startHidden = 0;                 // KSAutoHideRun
    int lockAtStart = 0;                 // KSAutoLockRun
    int autoReply = 0;                   // KSAutoReply
    int settingLock = 0;                 // KSSettingLock
    int lockOnExit = 0;                  // KSSettingAppExitLock
    std::wstring nickname;               // KSNickBuffer
    std::wstring unlockPassword;         // KSUnlockPassword
    std::wstring settingUnlockPassword;  // KSSettingUnlockPwd
    std::wstring autoReplyText;          // KSAutoReplyContent
    std::wstring fileSavePath;           // KSFileSavePath
  };

  explicit CQLMSystemSetGeneralPage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetGeneralPage() override;

  void OnSaveFailed() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  void ReadModel();
  void ReadStartupFlags();
  int ReadDefaultLogin() const;
  bool Validate();
  // KSAutoStart, KSServiceRun and KSAppStartUpMode, carried out even when
  // the stored values already match.
  void WriteStartupMode();
  void WriteModel();
  void WriteDefaultLogin() const;

  void OnStartWithSystemClicked();
  void OnLockAtStartClicked();
  void OnLockReplyClicked();
  void OnAccountLinkClicked();
  // Runs the lock and automatic reply dialog on the model's values; after
  // OK takes each value that differs, marking the page modified for it
  // when `markEach`. True after OK.
  bool RunLockReplyDialog(bool markEach);

  Model model_;
  Model read_;
  Model applied_;  // the model as the last Apply wrote it
};
