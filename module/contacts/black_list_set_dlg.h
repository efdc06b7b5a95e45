// CBlackListSetDlg: the local block list (template 143). It lists the whole
// block list, blocked contacts first in tree order, then the other blocked
// ids, and asks the shared library to block and unblock at once; OK and
// Cancel change nothing further.
#pragma once

#include "contacts/user_list_dlg.h"

class CBlackListSetDlg final : public CUserListDlg {
 public:
  CBlackListSetDlg(qlm::IAppCore* core, NativeWindow parent);
  ~CBlackListSetDlg() override;

 protected:
  Ids LoadIds() override;
  const char* StoreAdded(const Ids& added, const Ids& result) override;
  const char* StoreRemoved(const Ids& removed, const Ids& result) override;
};
