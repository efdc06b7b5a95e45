/*
 * Gives the settings pages their common services, text translation and control enabling;
 * RefreshDisplay and OnSaveFailed do nothing unless a page overrides them.
 */
#include "settings_window/nvs_property_page.h"

#include "dialogs/managed_controls.h"
#include "settings_window/control_texts.h"

CNVSPropertyPage::CNVSPropertyPage(int templateId, qlm_module::ModuleServices& services)
    : ui::PropertyPage(templateId), services_(services) {}

CNVSPropertyPage::~CNVSPropertyPage() = default;

void CNVSPropertyPage::RefreshDisplay() {}

void CNVSPropertyPage::OnSaveFailed() {}

// The leading :: selects the free function; without it the name would find this two-argument
// member.
int CNVSPropertyPage::EnableSettingControl(int id, bool enable) {
  return ::EnableSettingControl(*this, services_, id, enable);
}

bool CNVSPropertyPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  settings_window::TranslateControlTexts(*this);
  return true;
}
