/*
 * Turns what the host's data_core service knows about contacts into labels and flat records. The
 * service is looked up again on each call and nothing is cached here. A missing service, contact
 * or name leads to a fallback text or an empty list, not to an error.
 */
#include "contacts/contact_label.h"

#include "nvcommon/qlm_function.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"

namespace contacts {
namespace {

qlm::IDataCore* DataCore(qlm::IAppCore* core) {
  return qlm::FindHostService<qlm::IDataCore>(core, qlm::kServiceDataCore);
}

const qlm::ContactInfo* InfoOf(TamselUNIT::CTSTree* node) {
  return node != nullptr ? static_cast<const qlm::ContactInfo*>(node->GetAttribute(1, nullptr))
                         : nullptr;
}

// Building a std::wstring from nullptr is undefined, so a null field from the host becomes empty
// text.
std::wstring Text(const wchar_t* text) { return text != nullptr ? text : L""; }

std::wstring NameWithId(const std::wstring& name, const std::wstring& uid) {
  return name + L"(" + uid + L")";
}

}  // namespace

std::wstring ContactLabel(qlm::IAppCore* core, const std::wstring& uid) {
  // An empty id is never looked up; info then stays null and the label comes from GetShortUID.
  qlm::IDataCore* data = uid.empty() ? nullptr : DataCore(core);
  const qlm::ContactInfo* info = data != nullptr ? InfoOf(data->FindContact(uid.c_str())) : nullptr;
  const std::wstring name = info != nullptr ? Text(info->displayName) : std::wstring();
  return name.empty() ? QLMFunction::GetShortUID(uid) : NameWithId(name, uid);
}

std::wstring PickerLabel(const nvunit::Contact& contact) {
  return contact.displayName.empty() ? contact.uid : NameWithId(contact.displayName, contact.uid);
}

std::vector<nvunit::Contact> ContactsOfTree(qlm::IAppCore* core) {
  std::vector<nvunit::Contact> found;
  qlm::IDataCore* data = DataCore(core);
  TamselUNIT::CTSTree* root = data != nullptr ? data->GetContactTree() : nullptr;
  if (root == nullptr) return found;
  // The step sits in the loop header, so the continue statements below still move on to the next
  // node.
  for (TamselUNIT::CTSTree* node = root->GetNextNode(nullptr, 0, 2); node != nullptr;
       node = root->GetNextNode(node, 0, 2)) {
    if (node->IsRoot()) continue;
    const qlm::ContactInfo* info = InfoOf(node);
    if (info == nullptr) continue;
    found.push_back({Text(info->uid), Text(info->displayName), info->relation1, info->relation2});
  }
  return found;
}

}  // namespace contacts
