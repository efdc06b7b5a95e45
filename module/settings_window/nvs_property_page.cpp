#include "settings_window/nvs_property_page.h"

#include "settings_window/setting_control.h"

CNVSPropertyPage::CNVSPropertyPage(int templateId, qlm_module::ModuleContext& module)
    : ui::PropertyPage(templateId), module_(module) {}

CNVSPropertyPage::~CNVSPropertyPage() = default;

void CNVSPropertyPage::SetCore(qlm::IAppCore*) {}

void CNVSPropertyPage::RefreshDisplay() {}

int CNVSPropertyPage::EnableSettingControl(int id, bool enable) {
  return settings_window::EnableSettingControl(*this, module_, id, enable);
}

bool CNVSPropertyPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  settings_window::TranslateControlTexts(*this);
  return true;
}
