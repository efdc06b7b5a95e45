/*
 * Supplies the shared list dialog with its store: one comma-separated user setting, or the list in
 * editing_ when the dialog was opened on one. Both store hooks ignore which ids changed and pass
 * the whole new list to Save, which answers nullptr or a message key.
 */
#include "contacts/white_list_set_dlg.h"

#include "contacts/user_ids.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/find_service.h"
#include "qlm/services.h"
#include "qlm/setting.h"

namespace {

constexpr CUserListDlg::Layout kLayout = {145, 1082, "User_Already_In_White_List"};

bool HasStore(qlm::IAppCore* core) {
  return qlm::FindHostService<qlm::IQLMSetting>(core, qlm::kServiceSetting) != nullptr;
}

}  // namespace

CWhiteListSetDlg::CWhiteListSetDlg(qlm::IAppCore* core, NativeWindow parent)
    : CUserListDlg(kLayout, core, parent) {}

CWhiteListSetDlg::CWhiteListSetDlg(qlm::IAppCore* core, NativeWindow parent, Ids editing)
    : CUserListDlg(kLayout, core, parent), editing_(std::move(editing)) {}

CWhiteListSetDlg::~CWhiteListSetDlg() = default;

CUserListDlg::Ids CWhiteListSetDlg::LoadIds() {
  if (editing_) return *editing_;
  std::wstring text;
  if (!HasStore(core()) || !QLMFunction::GetUserSetting(core(), UserKey::KSSpecifyUserList, text))
    return {};
  return contacts::SplitWhiteList(text);
}

const char* CWhiteListSetDlg::StoreAdded(const Ids&, const Ids& result) {
  return Save(result, kMaxStoredChars);
}

// A removal only shortens what is stored, even a list the Safety policy page
// made longer than this dialog's limit.
const char* CWhiteListSetDlg::StoreRemoved(const Ids&, const Ids& result) {
  return Save(result, std::wstring::npos);
}

const char* CWhiteListSetDlg::Save(const Ids& ids, std::size_t maxChars) {
  // Without the setting service the change counts as done and no limit is checked.
  if (!editing_ && !HasStore(core())) return nullptr;
  // Joined even for a list being edited, which has no use for the text, so that the limit holds
  // there too. A thousand 4-character ids make 4000 + 999 = 4,999 characters and fit; one more is
  // refused.
  const std::optional<std::wstring> text = contacts::JoinWhiteList(ids, maxChars);
  if (!text) return "Error_White_List_Too_Long";
  if (editing_) {
    *editing_ = ids;
    return nullptr;
  }
  QLMFunction::SetUserSetting(core(), UserKey::KSSpecifyUserList, *text);
  return nullptr;
}
