// How the contact dialogs and the Safety policy page name a user, and the
// contacts they offer, both read through the host's "data_core".
#pragma once

#include <string>
#include <vector>

#include "nvunit/contact_list.h"
#include "qlm/app_core.h"

namespace contacts {

// The contact's display name followed by the id in parentheses, "Bob(1002)";
// the short id when "data_core" does not know the contact or it has no name.
std::wstring ContactLabel(qlm::IAppCore* core, const std::wstring& uid);
// As ContactLabel, but from the contact record and falling back to the id itself.
std::wstring PickerLabel(const nvunit::Contact& contact);

// Every contact of the host's tree in tree order (the root left out);
// empty without "data_core" or a tree.
std::vector<nvunit::Contact> ContactsOfTree(qlm::IAppCore* core);

}  // namespace contacts
