#include "settings_window/proxy_page.h"

#include <openssl/crypto.h>

#include "common/control_characters.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"
#include "proxy/proxy_trial.h"
#include "services/proxy_preset_store.h"
#include "ui/combo_box.h"
#include "ui/data_exchange.h"
#include "ui/edit.h"
#include "ui/runtime.h"
#include "ui/wait_cursor.h"

namespace {

constexpr int kTypeHttp = 1;
constexpr int kTypeSocks = 2;
constexpr int kEditLimit = 100;
constexpr int kPortLimit = 6;
constexpr std::size_t kPortReadLength = 9;
constexpr int kHighestPort = 65535;

// The list's order is relied on: index 1 is HTTP and index 2 SOCKS, as
// their type codes.
struct TypeItem {
  const char* key;
  int type;
};
constexpr TypeItem kTypeItems[] = {{"Proxy_Type_IE", kProxyTypeSystem},
                                   {"Proxy_Type_HTTP", kTypeHttp},
                                   {"Proxy_Type_SOCKS", kTypeSocks}};

std::wstring Wide(const char (&field)[ProxyPreset::kTextSize]) {
  return CStrConv::utf8_2_unicode(std::string_view(field, strnlen(field, sizeof field)));
}

bool FitsField(const std::wstring& text) {
  return CStrConv::unicode_2_utf8(text).size() < ProxyPreset::kTextSize;
}

}  // namespace

CSettingProxyDlg::CSettingProxyDlg(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  for (int id : {kHostId, kPortId, kUserId, kPasswordId})
    OnTextChanged(id, [this] { SetModified(); });
  OnClicked(kForceTcpId, [this] { SetModified(); });
  for (int id : {kUseProxyId, kNeedAuthId})
    OnClicked(id, [this] {
      SetModified();
      RefreshFromControls();
    });
  OnSelectionChanged(kTypeId, [this] {
    SetModified();
    RefreshFromControls();
  });
  OnClicked(kTestId, [this] { OnTest(); });
}

CSettingProxyDlg::~CSettingProxyDlg() {
  common::SecureWipe(password_);
  OPENSSL_cleanse(preset_.password, sizeof preset_.password);
}

bool CSettingProxyDlg::LoggedIn() const {
  int state = 6;
  return QLMFunction::QueryMyState(services().hostCore(), state) && state < 6;
}

bool CSettingProxyDlg::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  GetItem<ui::Edit>(kHostId).SetLimitText(kEditLimit);
  GetItem<ui::Edit>(kPortId).SetLimitText(kPortLimit);
  GetItem<ui::Edit>(kUserId).SetLimitText(kEditLimit);
  GetItem<ui::Edit>(kPasswordId).SetLimitText(kEditLimit);
  if (qlm_module::ProxyPresetStore* store = services().proxyPresetStore())
    preset_ = store->CurrentProxyPreset();

  ui::ComboBox types = GetItem<ui::ComboBox>(kTypeId);
  for (const TypeItem& item : kTypeItems)
    types.SetItemData(types.AddString(QLMFunction::GetDefineString(item.key)), item.type);
  types.SetCurSel(preset_.type == kTypeHttp || preset_.type == kTypeSocks ? preset_.type : 0);

  host_ = Wide(preset_.host);
  user_ = Wide(preset_.user);
  password_ = Wide(preset_.password);
  GetItem(kHostId).SetText(host_);
  GetItem(kPortId).SetText(preset_.port > 0 ? std::to_wstring(preset_.port) : std::wstring());
  GetItem(kUserId).SetText(user_);
  GetItem(kPasswordId).SetText(password_);

  const bool useProxy = preset_.useProxy != 0;
  // A type the list does not offer shows as the system proxy, and its
  // fields are as the system proxy's.
  const bool editing = useProxy && (preset_.type == kTypeHttp || preset_.type == kTypeSocks);
  GetItem<ui::CheckBox>(kUseProxyId).SetCheck(useProxy ? 1 : 0);
  GetItem<ui::CheckBox>(kNeedAuthId).SetCheck(preset_.needAuth != 0 ? 1 : 0);
  types.Enable(useProxy);
  EnableFields(editing, editing && preset_.needAuth != 0);
  GetItem(kTestId).Enable(useProxy);

  const bool loggedIn = LoggedIn();
  for (int id : {kTransportTitleId, kTransportTipId, kForceTcpId}) GetItem(id).Show(loggedIn);
  if (loggedIn)
    forceTcpRead_ =
        QLMFunction::GetUserSetting(services().hostCore(), UserKey::KSForceTCPTrans, forceTcp_);
  UpdateData(false);
  EnableSettingControl(kForceTcpId, true);
  return true;
}

void CSettingProxyDlg::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  exchange.Check(kForceTcpId, forceTcp_);
}

void CSettingProxyDlg::EnableFields(bool editing, bool credentials) {
  for (int id : {kHostId, kPortId, kNeedAuthId}) GetItem(id).Enable(editing);
  for (int id : {kUserId, kPasswordId}) GetItem(id).Enable(credentials);
}

void CSettingProxyDlg::RefreshFromControls() {
  const bool useProxy = GetItem<ui::CheckBox>(kUseProxyId).GetCheck() == 1;
  ui::ComboBox types = GetItem<ui::ComboBox>(kTypeId);
  types.Enable(useProxy);
  bool editing = useProxy;
  bool credentials = useProxy && GetItem<ui::CheckBox>(kNeedAuthId).GetCheck() == 1;
  preset_.useProxy = useProxy ? 1 : 0;
  const std::intptr_t type = types.GetItemData(types.GetCurSel());
  if (type == kTypeHttp || type == kTypeSocks) {
    preset_.type = static_cast<int>(type);
  } else if (type == kProxyTypeSystem) {
    preset_.type = kProxyTypeSystem;
    editing = false;
    credentials = false;
  }
  host_ = GetItem(kHostId).GetText();
  portTyped_ = !GetItem(kPortId).GetText().empty();
  preset_.port = nvcommon::ParseCInteger(GetItem(kPortId).GetText().substr(0, kPortReadLength));
  common::SecureWipe(password_);
  user_ = GetItem(kUserId).GetText();
  password_ = GetItem(kPasswordId).GetText();
  CopyProxyText(CStrConv::unicode_2_utf8(host_), preset_.host);
  CopyProxyText(CStrConv::unicode_2_utf8(user_), preset_.user);
  std::string password8 = CStrConv::unicode_2_utf8(password_);
  CopyProxyText(password8, preset_.password);
  common::SecureWipe(password8);
  preset_.needAuth = credentials ? 1 : 0;
  EnableFields(editing, credentials);
  GetItem(kTestId).Enable(useProxy);
}

std::string CSettingProxyDlg::Refusal() const {
  // Longer texts would be cut on the way into the preset.
  if (!FitsField(host_)) return "Msg_Proxy_Host_Too_Long";
  if (!FitsField(user_)) return "Msg_Proxy_User_Too_Long";
  if (!FitsField(password_)) return "Msg_Proxy_Pwd_Too_Long";
  if (common::HoldsControlCharacter(user_) || common::HoldsControlCharacter(password_))
    return "Msg_Proxy_Auth_Control_Char";
  if (preset_.useProxy == 0 || preset_.type == kProxyTypeSystem) return {};
  if (host_.empty() || !portTyped_) return "Msg_Input_Valid_Proxy_Srv";
  if (preset_.port < 1 || preset_.port > kHighestPort) return "Msg_Proxy_Port_Out_Of_Range";
  if (preset_.needAuth != 0 && user_.empty()) return "Msg_Input_Valid_Proxy_Auth_Info";
  return {};
}

bool CSettingProxyDlg::Accepted() {
  if (const std::string refusal = Refusal(); !refusal.empty()) {
    ui::MessageBox(GetWindow(), QLMFunction::GetDefineString(refusal),
                   QLMFunction::GetDefineString("Norvo"), ui::kIconInformation | ui::kButtonsOk);
    return false;
  }
  // Credentials asked for with no password: sent as they are only when the
  // user says so.
  const bool fixed = preset_.type == kTypeHttp || preset_.type == kTypeSocks;
  if (preset_.useProxy == 0 || !fixed || preset_.needAuth == 0 || !password_.empty()) return true;
  if (ui::MessageBox(GetWindow(), QLMFunction::GetDefineString("Msg_Proxy_Empty_Password"),
                     QLMFunction::GetDefineString("Norvo"),
                     ui::kIconQuestion | ui::kButtonsYesNo) == ui::kResultYes)
    return true;
  GetItem(kPasswordId).SetFocus();
  return false;
}

bool CSettingProxyDlg::OnApply() {
  UpdateData(true);
  RefreshFromControls();
  // An unchanged empty password was agreed to when it was stored: asked
  // about again only when the page holds changes.
  const bool check = IsModified() || !Refusal().empty();
  if (check && !Accepted()) return false;
  if (qlm_module::ProxyPresetStore* store = services().proxyPresetStore())
    store->SetProxyPreset(preset_);
  if (forceTcpRead_ && LoggedIn())
    QLMFunction::SetUserSetting(services().hostCore(), UserKey::KSForceTCPTrans, forceTcp_);
  return CNVSPropertyPage::OnApply();
}

void CSettingProxyDlg::OnTest() {
  RefreshFromControls();
  if (!Accepted()) return;
  std::string key;
  {
    proxy::ProxyUnderTest proxy;
    proxy.type = preset_.type;
    proxy.host = host_;
    proxy.port = preset_.port;
    if (preset_.needAuth != 0) {
      proxy.user = user_;
      proxy.password = password_;
    }
    ui::WaitCursor busy;
    key = proxy::TryProxy(proxy, proxy::ProxyTestTarget(), services().hostCore());
    common::SecureWipe(proxy.password);
  }
  const bool works = proxy::IsSuccessKey(key);
  ui::MessageBox(GetWindow(), QLMFunction::GetDefineString(key),
                 QLMFunction::GetDefineString("Norvo"),
                 (works ? ui::kIconInformation : ui::kIconWarning) | ui::kButtonsOk);
}
