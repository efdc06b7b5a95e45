// CSelectFriendDlg: the contact picker (template 115). A check list of the
// friends in the host's contact tree who are not on the local block list;
// after OK, result() holds the ids of the ticked entries in list order, as
// the tree has them. A filter field narrows the entries shown to those
// whose label holds its text (letter case ignored); ticks of hidden entries
// are kept, and "select all" acts on the entries shown. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "nvcommon/nv_dialog.h"
#include "nvunit/contact_list.h"
#include "qlm/app_core.h"

class CSelectFriendDlg final : public CNVDialog {
 public:
  CSelectFriendDlg(qlm::IAppCore* core, NativeWindow parent);
  ~CSelectFriendDlg() override;

  // Empty until the dialog ends with OK.
  const std::vector<std::wstring>& result() const { return result_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  void OnOK() override;

 private:
  struct Entry {
    nvunit::Contact contact;
    std::wstring label;
    bool checked = false;
  };

  void OnToggleAll();
  void OnFilterChanged();
  // Reads the ticks of the entries shown back into the model.
  void KeepChecks();
  void ShowEntries();

  qlm::IAppCore* core_;
  int selectAll_ = 0;
  std::wstring filter_;
  std::vector<Entry> entries_;
  std::vector<std::size_t> shown_;  // list row -> entry
  std::vector<std::wstring> result_;
};
