// CWhiteListSetDlg: the users who may visit (template 145), kept in the user
// setting KSSpecifyUserList and written after every change. Without
// "setting_interface" the changes are shown but not stored. An addition
// that would make the stored text pass 4,999 characters is refused as a
// whole; a removal is always stored.
//
// Opened on a list that is being edited (the Safety policy page's, which
// may hold ids not applied yet), the dialog starts from that list and keeps
// its changes in it, under the same limit, for its opener to apply or drop.
#pragma once

#include <optional>

#include "contacts/user_list_dlg.h"

class CWhiteListSetDlg final : public CUserListDlg {
 public:
  CWhiteListSetDlg(qlm::IAppCore* core, NativeWindow parent);
  CWhiteListSetDlg(qlm::IAppCore* core, NativeWindow parent, Ids editing);
  ~CWhiteListSetDlg() override;

  static constexpr std::size_t kMaxStoredChars = 4999;

 protected:
  Ids LoadIds() override;
  const char* StoreAdded(const Ids& added, const Ids& result) override;
  const char* StoreRemoved(const Ids& removed, const Ids& result) override;

 private:
  const char* Save(const Ids& ids, std::size_t maxChars);

  // The list being edited, when the dialog was opened on one.
  std::optional<Ids> editing_;
};
