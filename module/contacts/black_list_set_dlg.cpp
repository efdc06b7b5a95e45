/*
 * Gives CUserListDlg its load and store steps for the local block list. The base calls LoadIds on
 * opening and after a refusal, and a store method before it takes over a changed list. The shared
 * library is told of changes id by id, so the full result list goes unused.
 */
#include "contacts/black_list_set_dlg.h"

#include <algorithm>

#include "contacts/contact_label.h"
#include "nvcommon/qlm_function.h"

namespace {

constexpr CUserListDlg::Layout kLayout = {143, 1051, "User_Already_In_Black_List"};
constexpr char kNotStored[] = "Error_Block_List_Not_Saved";

void AppendNew(std::vector<std::wstring>& ids, const std::wstring& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

CBlackListSetDlg::CBlackListSetDlg(qlm::IAppCore* core, NativeWindow parent)
    : CUserListDlg(kLayout, core, parent) {}

CBlackListSetDlg::~CBlackListSetDlg() = default;

CUserListDlg::Ids CBlackListSetDlg::LoadIds() {
  Ids ids;
  for (const nvunit::Contact& contact : contacts::ContactsOfTree(core())) {
    if (QLMFunction::InLocalBlockList(core(), contact.uid)) AppendNew(ids, contact.uid);
  }
  // Blocked ids that are no contact, or typed in: listed too, so that they
  // can be unblocked.
  Ids blocked;
  QLMFunction::GetLocalBlockList(core(), blocked);
  for (const std::wstring& id : blocked) AppendNew(ids, id);
  return ids;
}

const char* CBlackListSetDlg::StoreAdded(const Ids& added, const Ids&) {
  bool stored = true;
  // The call stands before && so that a failed id does not keep the later ones from being tried; a
  // single failure still makes the whole answer a refusal.
  for (const std::wstring& id : added)
    stored = QLMFunction::AddToLocalBlockList(core(), id) && stored;
  return stored ? nullptr : kNotStored;
}

const char* CBlackListSetDlg::StoreRemoved(const Ids& removed, const Ids&) {
  bool stored = true;
  for (const std::wstring& id : removed)
    stored = QLMFunction::RemoveFromLocalBlockList(core(), id) && stored;
  return stored ? nullptr : kNotStored;
}
