// Dialogs over the test templates, recording what their hooks saw.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/ui_fixture.h"

namespace ui_test {

// Template 900 with a field for every exchangeable control.
class ControlsDialog : public ui::Dialog {
 public:
  explicit ControlsDialog(NativeWindow parent = 0, int templateId = kControlsTemplate)
      : ui::Dialog(templateId, parent) {}

  int check = 0;
  int tristate = 0;
  // Starts at -1, as combo does, so a first choice exchanged as 0 differs from the untouched
  // value.
  int radio = -1;
  std::wstring name;
  std::wstring secret;
  std::wstring notes;
  int combo = -1;
  std::vector<int> missing;

  std::vector<std::string> events;
  bool initReturns = true;
  bool cancelEnds = true;
  std::function<void()> onInit;

  using ui::Dialog::ReleaseOnDestroy;

 protected:
  // The base runs before onInit, so the callback acts on a dialog the base has already
  // initialised. The base's result is kept in placed, so setting initReturns to false changes the
  // return value without skipping that work.
  bool OnInitDialog() override {
    events.push_back("init");
    const bool placed = ui::Dialog::OnInitDialog();
    if (onInit) onInit();
    return initReturns && placed;
  }
  void DoDataExchange(ui::DataExchange& exchange) override {
    exchange.Check(1000, check);
    exchange.Check(1001, tristate);
    exchange.Radio(1010, radio);
    exchange.Text(1020, name);
    exchange.TextLimit(1020, 20);
    exchange.Text(1021, secret);
    exchange.Text(1022, notes);
    exchange.ComboIndex(1040, combo);
    // Copied last so that it covers the exchanges above; each pass replaces the previous list.
    missing = exchange.missing();
  }
  void OnOK() override {
    events.push_back("ok");
    ui::Dialog::OnOK();
  }
  void OnCancel() override {
    events.push_back("cancel");
    // With cancelEnds false the attempt is still recorded, but the base handler that would end the
    // dialog is not reached.
    if (cancelEnds) ui::Dialog::OnCancel();
  }
  void OnDestroy() override {
    events.push_back(IsWindow() && GetWindow() != 0 ? "destroy with window" : "destroy");
  }
};

}  // namespace ui_test
