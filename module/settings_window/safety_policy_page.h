// CQLMSystemSetSafetyPolicyPage: the Safety policy page (template 111): who
// may take remote control of this computer and how the visitor proves it
// (a random password, or a fixed one stored only as its digest), the white
// list of permitted visitors, the friends option, the black list, and the
// settings lock with its password.
//
// The page keeps a model and a copy as last read or written; Apply
// validates, then writes only what differs (the white list always). A typed
// visit password lives only until it is hashed at Apply, and is wiped then.
#pragma once

#include <string>
#include <vector>

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetSafetyPolicyPage final : public CNVSPropertyPage {
 public:
  struct Model {
    int allowVisit = 0;                   // KSAllowVisit
    int visitType = 0;                    // KSAllowVisitType: 0 random, 1 fixed
    std::wstring visitPassword;           // KSVisitPassword: empty or the digest
    int onlyListed = 0;                   // KSSpecifyUserVisit
    std::vector<std::wstring> whiteList;  // KSSpecifyUserList
    int allowFriends = 0;                 // KSAllowFriendsVisit
    int settingLock = 0;                  // KSSettingLock
    int lockOnExit = 0;                   // KSSettingAppExitLock
    std::wstring settingUnlockPassword;   // KSSettingUnlockPwd

    bool operator==(const Model&) const = default;
  };

  // The most characters the stored white list holds.
  static constexpr std::size_t kMaxWhiteListChars = 19999;

  explicit CQLMSystemSetSafetyPolicyPage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetSafetyPolicyPage() override;

  void OnSaveFailed() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  bool HasStore() const;
  void ReadModel();
  void ShowWhiteList();
  // Enables the controls after the ticks of 1035, 1037 and 1040.
  void EnableVisitControls();
  bool Validate();
  void WriteModel();
  void ForgetTypedPassword();

  void OnVisitTypeClicked();
  void OnAddUsers();
  void OnRemoveUsers();
  void OnPasswordChanged();
  void OnBlackList();
  void OnWhiteListDialog();
  void OnSettingLockClicked();
  void OnChangeSettingPassword();
  // Runs the settings password dialog on the current password; after OK a
  // different password is taken and the page marked modified. True after OK.
  bool RunSettingPasswordDialog();
  void Notify(const char* key);

  Model model_;
  Model read_;
  std::wstring typedPassword_;  // edit 1039
  std::wstring typedConfirm_;   // edit 1045
  bool passwordEdited_ = false;
  std::vector<std::size_t> rowIds_;  // list row -> index in the white list
};
