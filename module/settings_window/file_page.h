// CQLMSystemSetFilePage: the File page (template 112): how incoming file
// transfers are treated (types 0, 1 and 2, type 1 only in edition mode 0)
// and the folder received files are saved in, chosen with a folder dialog.
//
// Both fields keep a copy as last read or written; Apply writes only what
// differs. An empty folder setting shows the user's default receive folder
// and the next Apply stores it. Without "setting_interface" the page reads
// and writes nothing.
#pragma once

#include <string>

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetFilePage final : public CNVSPropertyPage {
 public:
  struct Model {
    int transferType = 0;     // KSFileTransferType; a stored value out of 0..2 ticks no type
    std::wstring saveFolder;  // KSFileSavePath
  };

  explicit CQLMSystemSetFilePage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetFilePage() override;

  void OnSaveFailed() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  bool HasSettingService() const;
  void ReadModel();
  void OnTypeClicked(int type);
  void OnBrowseClicked();

  Model model_;
  Model read_;
};
