// CNVSPropertyPage: the base of every page of the settings sheet. Its
// initialisation translates the template's control texts (resource keys),
// and EnableSettingControl keeps controls of managed settings disabled.
#pragma once

#include "qlm/app_core.h"
#include "services/module_services.h"
#include "ui/property_page.h"

class CNVSPropertyPage : public ui::PropertyPage {
 public:
  CNVSPropertyPage(int templateId, qlm_module::ModuleServices& services);
  ~CNVSPropertyPage() override;

  // The host core the page works through; nullptr once the settings window
  // service goes while the sheet is still open.
  void SetCore(qlm::IAppCore* core) { core_ = core; }
  // A page that shows live state redraws it (changed settings, login).
  virtual void RefreshDisplay();

  // Enables or disables control `id` as asked, unless its setting is
  // managed (then it stays disabled). 0 when the page has no such control.
  int EnableSettingControl(int id, bool enable);

 protected:
  // The platform initialisation, then the text translation; true.
  bool OnInitDialog() override;

  qlm_module::ModuleServices& services() const { return services_; }
  qlm::IAppCore* core() const { return core_; }

 private:
  qlm_module::ModuleServices& services_;
  qlm::IAppCore* core_ = nullptr;
};
