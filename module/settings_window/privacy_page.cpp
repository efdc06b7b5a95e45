/*
 * Offers switches for notices, history and the tray icon, plus a box that turns logging on or off.
 * One table, kSwitches, drives the click handlers, the exchange with the controls, and the reading
 * and writing of the switches, with model_ holding the edits and read_ the values last read or
 * written. The log box stands outside the table and the model: it is read when the page opens and
 * written straight from its control on Apply.
 */
#include "settings_window/privacy_page.h"

#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"
#include "ui/control.h"
#include "ui/data_exchange.h"

namespace {

constexpr int kTemplateId = 144;
constexpr int kFriendStateNoticeId = 1073;
constexpr int kWriteLogId = 1111;
// The level the page stores for a ticked log box, and the lowest that shows it ticked.
constexpr int kLogOnLevel = 10;
constexpr int kLogOffLevel = 0;

using Model = CQLMSystemSetPrivacyPage::Model;

// Ties a model field to its setting and its check box. The member pointer lets the loops reach the
// field in model_ and read_ alike; application chooses between application and user settings, and
// is true only for the tray icon.
struct Switch {
  int Model::*field;
  bool application;
  int settingId;
  int controlId;
};

// In the order they are read and written.
constexpr Switch kSwitches[] = {
    {&Model::noRemoteControlNotice, false, UserKey::KSDisnotifyRemoteCtrl, 1068},
    {&Model::noRemoteFileNotice, false, UserKey::KSDisnotifyRemoteFile, 1069},
    {&Model::noFriendSubscriptionNotice, false, UserKey::KSDisnotifyFirendSub, 1070},
    {&Model::noSystemInfoNotice, false, UserKey::KSDisnotifySysInfo, 1072},
    {&Model::noFriendStateNotice, false, UserKey::KSDisnotifyFriendState, kFriendStateNoticeId},
    {&Model::clearHistoryOnExit, false, UserKey::KSExitClearHistory, 1049},
    {&Model::hideTrayIcon, true, AppKey::KSHideTrayIcon, 1078},
};

// The notice switches follow the managed-settings rule.
constexpr int kManagedSwitchIds[] = {1068, 1069, 1070, 1072, kFriendStateNoticeId};

}  // namespace

CQLMSystemSetPrivacyPage::CQLMSystemSetPrivacyPage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  for (const Switch& entry : kSwitches) OnClicked(entry.controlId, [this] { SetModified(); });
  OnClicked(kWriteLogId, [this] { SetModified(); });
}

CQLMSystemSetPrivacyPage::~CQLMSystemSetPrivacyPage() = default;

bool CQLMSystemSetPrivacyPage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  ReadModel();
  // Only the five notice switches pass through the managed-settings check; the history, tray icon
  // and log boxes are left as the template has them.
  for (int id : kManagedSwitchIds) EnableSettingControl(id, true);
  // Outside mode 0 the box is hidden, yet it remains in the table and is still exchanged and
  // compared.
  if (ui::Control friendState = GetItem(kFriendStateNoticeId); friendState.IsValid())
    friendState.Show(QLMFunction::QueryQLMMode() == 0);
  // Starting from 0 leaves the box unticked when no level is obtained.
  int logLevel = 0;
  QLMFunction::GetAppSetting(core(), AppKey::KSAppLogLevel, logLevel);
  GetItem<ui::CheckBox>(kWriteLogId).SetCheck(logLevel >= kLogOnLevel ? 1 : 0);
  UpdateData(false);
  return true;
}

void CQLMSystemSetPrivacyPage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  for (const Switch& entry : kSwitches) exchange.Check(entry.controlId, model_.*entry.field);
}

void CQLMSystemSetPrivacyPage::ReadModel() {
  for (const Switch& entry : kSwitches) {
    int& value = model_.*entry.field;
    if (entry.application) {
      QLMFunction::GetAppSetting(core(), entry.settingId, value);
    } else {
      QLMFunction::GetUserSetting(core(), entry.settingId, value);
    }
  }
  read_ = model_;
}

// The loop in ReadModel writes into model_, so ReadCopyOnly sets the user's edits aside and
// returns them once read_ is renewed.
void CQLMSystemSetPrivacyPage::OnSaveFailed() {
  ReadCopyOnly(model_, [this] { ReadModel(); });
}

bool CQLMSystemSetPrivacyPage::OnApply() {
  UpdateData(true);
  WriteModel();
  WriteLogLevel();
  return CNVSPropertyPage::OnApply();
}

// Writes the switches that differ, then brings the copy level with the model. A second Apply
// without edits thus writes none of them, unless OnSaveFailed has renewed the copy in between.
void CQLMSystemSetPrivacyPage::WriteModel() {
  for (const Switch& entry : kSwitches) {
    const int value = model_.*entry.field;
    if (value == read_.*entry.field) continue;
    if (entry.application) {
      QLMFunction::SetAppSetting(core(), entry.settingId, value);
    } else {
      QLMFunction::SetUserSetting(core(), entry.settingId, value);
    }
  }
  read_ = model_;
}

// The level has no read copy, so it is written on each Apply: a stored 20 shows ticked and becomes
// 10, a stored 5 shows unticked and becomes 0. For the same reason OnSaveFailed need not handle
// it, as the next Apply writes it anyway.
void CQLMSystemSetPrivacyPage::WriteLogLevel() {
  const bool logging = GetItem<ui::CheckBox>(kWriteLogId).IsChecked();
  QLMFunction::SetAppSetting(core(), AppKey::KSAppLogLevel, logging ? kLogOnLevel : kLogOffLevel);
  // The setting is written before the log service is told to use the level from the settings. A
  // host without that service just keeps the setting.
  if (auto* log = qlm::FindHostService<qlm::ILogService>(core(), qlm::kServiceLog))
    log->SetLogLevel(qlm::kLogLevelFromSettings);
}
