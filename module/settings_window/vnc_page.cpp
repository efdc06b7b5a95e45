/*
 * Edits the remote control options, most of which the product configuration can fix. One table
 * ties each such option to its model field, setting, configuration name and check box, and drives
 * reading, exchange and writing alike. OnInitDialog loads the model before filling the boxes;
 * OnApply takes them back, stores the options, raises the event and then brings the system's
 * secure attention setting into line.
 */
#include "settings_window/vnc_page.h"

#include <optional>
#include <string>

#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/vista_helper.h"
#include "qlm/events.h"
#include "ui/control.h"
#include "ui/data_exchange.h"

namespace {

constexpr int kTemplateId = 154;
constexpr int kRemoveWallpaperId = 1092;
constexpr int kRemoveAeroId = 1093;
constexpr int kTurboModeId = 1078;
constexpr int kRemoveDragModeId = 1094;
constexpr int kNoAlphaCaptureId = 1073;
constexpr int kSoftwareSecureAttentionId = 1110;
constexpr int kBlankLocalMonitorId = 1111;

using Model = CQLMSystemSetVNCPage::Model;

// An option the product configuration can fix.
struct ConfigurableOption {
  // A pointer to member lets the loops reach the field in any Model, so another option needs just
  // a row in the table.
  int Model::*field;
  int settingId;
  const wchar_t* configName;
  int controlId;
};

// In the order they are read and written.
constexpr ConfigurableOption kConfigurableOptions[] = {
    {&Model::pollFullScreen, UserKey::KSVNCPOLLFULLSCREEN, L"ADVRCCfg_FS", 1068},
    {&Model::pollForeground, UserKey::KSVNCPOLLFOREGROUND, L"ADVRCCfg_FR", 1069},
    {&Model::pollUnderCursor, UserKey::KSVNCPOLLUNDERCURSOR, L"ADVRCCfg_UC", 1070},
    {&Model::pollConsoleOnly, UserKey::KSVNCPOLLCONSOLEONLY, L"ADVRCCfg_CO", 1071},
    {&Model::pollOnEventOnly, UserKey::KSVNCPOLLONEVENTONLY, L"ADVRCCfg_EO", 1072},
    {&Model::turboMode, UserKey::KSVNCTURBOMODE, L"ADVRCCfg_TB", kTurboModeId},
    {&Model::removeAero, UserKey::KSVNCREMOVEAERO, L"ADVRCCfg_RA", kRemoveAeroId},
    {&Model::removeWallpaper, UserKey::KSVNCREMOVEWALLPAPER, L"ADVRCCfg_RW", kRemoveWallpaperId},
    {&Model::removeDragMode, UserKey::KSVNCREMOVEDRAGMODE, L"ADVRCCfg_DM", kRemoveDragModeId},
};

struct PlainOption {
  int Model::*field;
  int controlId;
};

// The configuration has no say over these. The table serves clicks and exchange; reading and
// storing are written out for each field.
constexpr PlainOption kPlainOptions[] = {
    {&Model::noAlphaCapture, kNoAlphaCaptureId},
    {&Model::softwareSecureAttention, kSoftwareSecureAttentionId},
    {&Model::blankLocalMonitor, kBlankLocalMonitorId},
};

// The value the product configuration fixes for `option`, if it does.
std::optional<int> FixedValue(const ConfigurableOption& option) {
  std::wstring value;
  // Having an entry is what fixes an option: an entry of 0 fixes it off, while no entry leaves it
  // to the user.
  if (!QLMFunction::GetNVSetting(option.configName, value)) return std::nullopt;
  return nvcommon::ParseCInteger(value);
}

bool IsFixed(int controlId) {
  for (const ConfigurableOption& option : kConfigurableOptions) {
    if (option.controlId == controlId) return FixedValue(option).has_value();
  }
  // A control outside the table has no configuration name and so cannot be fixed.
  return false;
}

}  // namespace

CQLMSystemSetVNCPage::CQLMSystemSetVNCPage(qlm_module::ModuleServices& services)
    : CNVSPropertyPage(kTemplateId, services) {
  for (const ConfigurableOption& option : kConfigurableOptions)
    OnClicked(option.controlId, [this] { SetModified(); });
  for (const PlainOption& option : kPlainOptions)
    OnClicked(option.controlId, [this] { SetModified(); });
}

CQLMSystemSetVNCPage::~CQLMSystemSetVNCPage() = default;

bool CQLMSystemSetVNCPage::OnInitDialog() {
  CNVSPropertyPage::OnInitDialog();
  std::wstring advanced;
  QLMFunction::GetNVSetting(L"ADVRCCfg", advanced);
  model_.advancedShown = nvcommon::ParseCInteger(advanced);
  if (model_.advancedShown != 0) {
    GetItem(kRemoveDragModeId).Show();
    GetItem(kTurboModeId).Show();
  }
  // Both reads must come before UpdateData(false), which fills the boxes from model_.
  ReadOptions();
  ReadSecureAttention();
  UpdateData(false);

  // The two boxes exclude each other: where the facility exists, the secure attention box is
  // usable and the blank monitor box is not, and elsewhere it is the reverse.
  const bool facility = VISTAHelper::IsVistaAbove();
  GetItem(kSoftwareSecureAttentionId).Enable(facility);
  ui::CheckBox blank = GetItem<ui::CheckBox>(kBlankLocalMonitorId);
  blank.Enable(!facility);
  // Has to follow UpdateData(false), which sets this box from the model.
  if (facility) blank.SetCheck(0);
  // A box whose option the configuration fixes stays disabled: a tick
  // there would never be stored.
  for (int id : {kRemoveWallpaperId, kRemoveAeroId, kRemoveDragModeId})
    EnableSettingControl(id, !IsFixed(id));
  return true;
}

void CQLMSystemSetVNCPage::DoDataExchange(ui::DataExchange& exchange) {
  CNVSPropertyPage::DoDataExchange(exchange);
  for (const ConfigurableOption& option : kConfigurableOptions)
    exchange.Check(option.controlId, model_.*option.field);
  for (const PlainOption& option : kPlainOptions)
    exchange.Check(option.controlId, model_.*option.field);
}

void CQLMSystemSetVNCPage::ReadOptions() {
  for (const ConfigurableOption& option : kConfigurableOptions) {
    int& value = model_.*option.field;
    if (std::optional<int> fixed = FixedValue(option)) {
      // The configured value goes into the model so that the box shows what is in force, and the
      // box is disabled against changes.
      value = *fixed;
      GetItem(option.controlId).Enable(false);
    } else {
      QLMFunction::GetUserSetting(core(), option.settingId, value);
    }
  }
  QLMFunction::GetUserSetting(core(), UserKey::KSVNC_MON_NO_ALPHA_CAPTURE, model_.noAlphaCapture);
}

// Where IsVistaAbove is false there is no system state to ask for, and the option is taken as on.
void CQLMSystemSetVNCPage::ReadSecureAttention() {
  // The stored KSVNCENABLESOFTWARECAD is not shown: the system's state is.
  model_.softwareSecureAttention =
      VISTAHelper::IsVistaAbove() ? (VISTAHelper::IsSoftwareCadEnabled() ? 1 : 0) : 1;
  QLMFunction::GetUserSetting(core(), UserKey::KSVNCENABLELOCALBLANKMONITOR,
                              model_.blankLocalMonitor);
  if (QLMFunction::IsAboveVista()) model_.blankLocalMonitor = 0;
}

bool CQLMSystemSetVNCPage::OnApply() {
  UpdateData(true);
  WriteOptions();
  // Raised after WriteOptions, so a listener that reads those options back gets the new values.
  QLMFunction::NotifyEvent(core(), qlm::kEventRemoteControlApplied, 0, 0, qlm::kEventFlag);
  ApplySecureAttention();
  QLMFunction::SetUserSetting(core(), UserKey::KSVNCENABLESOFTWARECAD,
                              model_.softwareSecureAttention);
  return CNVSPropertyPage::OnApply();
}

void CQLMSystemSetVNCPage::WriteOptions() {
  for (const ConfigurableOption& option : kConfigurableOptions) {
    // For a fixed option the model holds the configured value. Skipping it leaves the user's own
    // stored choice intact, to apply again if the configuration entry goes away.
    if (!FixedValue(option))
      QLMFunction::SetUserSetting(core(), option.settingId, model_.*option.field);
  }
  QLMFunction::SetUserSetting(core(), UserKey::KSVNC_MON_NO_ALPHA_CAPTURE, model_.noAlphaCapture);
  QLMFunction::SetUserSetting(core(), UserKey::KSVNCENABLELOCALBLANKMONITOR,
                              model_.blankLocalMonitor);
}

void CQLMSystemSetVNCPage::ApplySecureAttention() {
  if (!VISTAHelper::IsVistaAbove()) return;
  // The system is asked again at Apply, since its state may have changed while the page was open.
  // It is touched only on a difference: choice 0 while enabled removes the setting, choice 1 while
  // disabled sets it, and otherwise nothing happens.
  const bool enabled = VISTAHelper::IsSoftwareCadEnabled();
  if (model_.softwareSecureAttention == 0 && enabled) VISTAHelper::delete_softwareCAD();
  if (model_.softwareSecureAttention != 0 && !enabled) VISTAHelper::Enable_softwareCAD();
}
