// Asks for the user name and password of the system proxy (template 183)
// and, on request, keeps them for later queries. Run modally without a
// parent, once per attempt. After OK the caller reads the credentials.
#pragma once

#include <optional>
#include <string>

#include "nvcommon/nv_dialog.h"
#include "qlm/app_core.h"

class CNVSetIEProxyAuthDlg final : public CNVDialog {
 public:
  static constexpr int kTemplateId = 183;
  static constexpr int kPromptId = 1122;
  static constexpr int kReasonId = 1121;
  static constexpr int kSaveId = 1068;
  static constexpr int kUserId = 1123;
  static constexpr int kPasswordId = 30002;

  // `core` reaches the saved credentials (may be null: nothing is read or
  // kept). `address`: the proxy as "host:port". `reasonKey`: the resource key
  // of why the dialog is shown again, empty the first time. `refusedUser`:
  // on a retry, the user name just tried, shown again with the password
  // field empty (in place of the saved credentials).
  CNVSetIEProxyAuthDlg(qlm::IAppCore* core, std::wstring address, std::string reasonKey = {},
                       std::optional<std::wstring> refusedUser = std::nullopt);
  ~CNVSetIEProxyAuthDlg() override;

  const std::wstring& user() const { return user_; }
  const std::wstring& password() const { return password_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;

 private:
  qlm::IAppCore* core_;
  std::optional<std::wstring> refusedUser_;
  std::wstring address_;
  std::string reasonKey_;
  std::wstring prompt_;
  int save_ = 0;
  std::wstring user_;
  std::wstring password_;
};
