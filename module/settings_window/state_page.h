// CQLMSystemSetStatePage: the State page (template 181), read only: the
// user's own id, the visit password in force (the random one in clear, a
// fixed one masked, never its digest) and the presence state. It is the
// sheet's first page in edition mode 3, logged in or not, and redraws on
// login-state events and changed user settings. It writes nothing.
#pragma once

#include <string>

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetStatePage final : public CNVSPropertyPage {
 public:
  explicit CQLMSystemSetStatePage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetStatePage() override;

  void RefreshDisplay() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;

 private:
  void ShowVisitPassword();

  std::wstring stateText_;
  wchar_t passwordChar_ = L'*';
};
