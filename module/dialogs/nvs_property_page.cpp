/*
 * Gives settings pages their shared translation step, applied to the real page and to the copy
 * used for measuring.
 */
#include "dialogs/nvs_property_page.h"

#include "dialogs/control_texts.h"
#include "dialogs/managed_controls.h"

CNVSPropertyPage::CNVSPropertyPage(int templateId, qlm_module::ModuleServices& services)
    : ui::PropertyPage(templateId), services_(services) {}

CNVSPropertyPage::~CNVSPropertyPage() = default;

void CNVSPropertyPage::RefreshDisplay() {}

void CNVSPropertyPage::OnSaveFailed() {}

int CNVSPropertyPage::EnableSettingControl(int id, bool enable) {
  // The leading :: reaches the free function; without it the member of the same name would hide
  // it.
  return ::EnableSettingControl(*this, services_, id, enable);
}

bool CNVSPropertyPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  dialogs::TranslateControlTexts(*this);
  return true;
}

void CNVSPropertyPage::PrepareMeasuredCopy(ui::Dialog& copy) {
  dialogs::TranslateControlTexts(copy);
}
