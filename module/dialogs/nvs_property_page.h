// CNVSPropertyPage: the base of every page of the settings sheet. Its
// initialisation translates the template's control texts (resource keys),
// and EnableSettingControl keeps controls of managed settings disabled.
#pragma once

#include <utility>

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
  // Called by the sheet after its Apply failed to save: the store holds the
  // old values again, while the page still shows the user's edits. A page
  // that keeps a copy as last read keeps its model and controls as they are
  // and takes that copy again from the store, so that the next Apply writes
  // the edits again (the sheet keeps the page marked modified). By default
  // nothing, for pages that write everything or nothing.
  virtual void OnSaveFailed();

  // Enables or disables control `id` as asked, unless its setting is
  // managed (then it stays disabled). 0 when the page has no such control.
  int EnableSettingControl(int id, bool enable);

 protected:
  // The platform initialisation, then the text translation; true.
  bool OnInitDialog() override;
  // The same translation, so that the sheet measures the page in its language.
  void PrepareMeasuredCopy(ui::Dialog& copy) override;

  qlm_module::ModuleServices& services() const { return services_; }
  qlm::IAppCore* core() const { return core_; }

  // Runs `read`, which sets both `model` and the read copy, then gives
  // `model` back what it held: the copy alone is taken again.
  template <typename Model, typename Read>
  static void ReadCopyOnly(Model& model, Read read) {
    Model shown = std::move(model);
    read();
    model = std::move(shown);
  }

 private:
  qlm_module::ModuleServices& services_;
  qlm::IAppCore* core_ = nullptr;
};
