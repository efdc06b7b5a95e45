// CWhiteListSetDlg: the users who may visit (template 145), kept in the user
// setting KSSpecifyUserList and written after every change. Without
// "setting_interface" the changes are shown but not stored. An addition
// that would make the stored text pass 4,999 characters is refused as a
// whole; a removal is always stored.
#pragma once

#include "contacts/user_list_dlg.h"

class CWhiteListSetDlg final : public CUserListDlg {
 public:
  CWhiteListSetDlg(qlm::IAppCore* core, NativeWindow parent);
  ~CWhiteListSetDlg() override;

  static constexpr std::size_t kMaxStoredChars = 4999;

 protected:
  Ids LoadIds() override;
  const char* StoreAdded(const Ids& added, const Ids& result) override;
  const char* StoreRemoved(const Ids& removed, const Ids& result) override;

 private:
  const char* Save(const Ids& ids, std::size_t maxChars);
};
