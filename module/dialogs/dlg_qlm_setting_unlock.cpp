/*
 * Compares a typed password with the stored settings password and reports each try to the unlock
 * guard, if there is one. Two registrations run alongside: the open-dialog pointer lasts from
 * constructor to destructor, the lock registration from OnCreate to OnDestroy, because it needs a
 * window handle.
 */
#include "dialogs/dlg_qlm_setting_unlock.h"

#include "common/secure_wipe.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "services/unlock_guard.h"

namespace {

constexpr qlm_module::UnlockSecret kSecret = qlm_module::UnlockSecret::kSettingsPassword;

}  // namespace

CDlgQLMSettingUnlock::CDlgQLMSettingUnlock(qlm_module::ModuleServices& services)
    : services_(services) {
  services_.openDialogs().settingUnlock = this;
}

CDlgQLMSettingUnlock::~CDlgQLMSettingUnlock() {
  // Cleared only while it still points here; a dialog opened later may have taken the place and
  // must stay findable.
  if (services_.openDialogs().settingUnlock == this)
    services_.openDialogs().settingUnlock = nullptr;
}

common::Status CDlgQLMSettingUnlock::OnCreate() {
  common::Status created = CUnlockDialog::OnCreate();
  if (created.ok()) registration_.Register(services_, GetWindow());
  return created;
}

void CDlgQLMSettingUnlock::OnDestroy() {
  registration_.Unregister(services_);
  CUnlockDialog::OnDestroy();
}

bool CDlgQLMSettingUnlock::OnInitDialog() {
  const bool result = CUnlockDialog::OnInitDialog();
  // Not the unlock window's "Unlock": this one opens the settings.
  SetWindowText(QLMFunction::GetDefineString("Setting_Unlock_Caption"));
  return result;
}

std::wstring CDlgQLMSettingUnlock::Prompt() const {
  return QLMFunction::GetDefineString("Setting_Locked_Need_Pwd");
}

std::chrono::milliseconds CDlgQLMSettingUnlock::WaitBeforeTry() {
  qlm_module::UnlockGuard* guard = services_.unlockGuard();
  return guard != nullptr ? guard->WaitBeforeTry(kSecret) : std::chrono::milliseconds(0);
}

bool CDlgQLMSettingUnlock::AcceptPassword(const std::wstring& password) {
  std::wstring stored;
  if (!QLMFunction::GetUserSetting(services_.hostCore(), UserKey::KSSettingUnlockPwd, stored)) {
    // A failed read counts as no password stored, whatever it left in the text.
    stored.clear();
  }
  // With nothing stored no typed password matches, so the protection holds
  // until it is switched off elsewhere.
  const bool matches = !stored.empty() && common::ConstantTimeEquals(stored, password);
  common::SecureWipe(stored);
  // Successes are reported as well as failures, under the same secret that WaitBeforeTry asks
  // about.
  if (qlm_module::UnlockGuard* guard = services_.unlockGuard()) guard->CountTry(kSecret, matches);
  return matches;
}
