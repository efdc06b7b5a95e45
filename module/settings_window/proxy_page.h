// CSettingProxyDlg: the Proxy page of the settings sheet (template 141), in
// both page lists. The user picks no proxy, an HTTP or SOCKS proxy by host
// and port with optional credentials, or the system proxy, and can test what
// the page holds with a live tunnel. It edits a copy of the store's proxy
// preset and hands it back on every successful Apply. While a user is
// logged in it also carries KSForceTCPTrans (written only when it was read).
#pragma once

#include <string>

#include "dialogs/nvs_property_page.h"
#include "settings/proxy_preset.h"

class CSettingProxyDlg final : public CNVSPropertyPage {
 public:
  static constexpr int kTemplateId = 141;
  static constexpr int kUseProxyId = 1068;
  static constexpr int kTypeId = 1073;
  static constexpr int kHostId = 1066;
  static constexpr int kPortId = 1072;
  static constexpr int kNeedAuthId = 1074;
  static constexpr int kUserId = 1075;
  static constexpr int kPasswordId = 1076;
  static constexpr int kForceTcpId = 1078;
  static constexpr int kTransportTitleId = 1127;
  static constexpr int kTransportTipId = 1128;
  static constexpr int kTestId = 1079;

  explicit CSettingProxyDlg(qlm_module::ModuleServices& services);
  ~CSettingProxyDlg() override;

  // The page's copy of the preset as the last refresh left it.
  const ProxyPreset& preset() const { return preset_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  // Takes the controls into the copy and enables what they allow.
  void RefreshFromControls();
  void EnableFields(bool editing, bool credentials);
  // The first message key that refuses what the page holds, or empty.
  std::string Refusal() const;
  // Whether what the page holds may be stored or tested: a refusal is shown
  // (the same way for Apply and Test), and an empty password for a proxy
  // that needs credentials is sent only when the user agrees.
  bool Accepted();
  void OnTest();

  bool LoggedIn() const;

  ProxyPreset preset_;
  // The edits' texts, kept wide until they pass the preset's 255 bytes.
  std::wstring host_;
  std::wstring user_;
  std::wstring password_;
  bool portTyped_ = false;
  int forceTcp_ = 0;
  bool forceTcpRead_ = false;
};
