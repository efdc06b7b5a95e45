// CQLMSystemSetPrivacyPage: the Privacy page (template 144): five switches
// that silence kinds of notices, clearing the chat history on exit, hiding
// the tray icon, and the log switch.
//
// The seven switches keep a copy as last read; Apply writes only those that
// differ. The log switch is not part of the model: it shows whether
// KSAppLogLevel is 10 or more, and every Apply stores 10 or 0 and asks the
// host's log service to take the level again.
#pragma once

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetPrivacyPage final : public CNVSPropertyPage {
 public:
  struct Model {
    int noRemoteControlNotice = 0;       // KSDisnotifyRemoteCtrl
    int noRemoteFileNotice = 0;          // KSDisnotifyRemoteFile
    int noFriendSubscriptionNotice = 0;  // KSDisnotifyFirendSub
    int noSystemInfoNotice = 0;          // KSDisnotifySysInfo
    int noFriendStateNotice = 1;         // KSDisnotifyFriendState
    int clearHistoryOnExit = 0;          // KSExitClearHistory
    int hideTrayIcon = 0;                // KSHideTrayIcon (application)
  };

  explicit CQLMSystemSetPrivacyPage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetPrivacyPage() override;

  void OnSaveFailed() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  void ReadModel();
  void WriteModel();
  void WriteLogLevel();

  Model model_;
  Model read_;
};
