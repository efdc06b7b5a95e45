// Contacts.xml, the reference host's contact list of a user:
//   <Contacts><Contact uid="ID" name="NAME" relation1="N" relation2="N"/>...</Contacts>
// Entries keep their file order. A read and a write over bytes, so the
// format can be tested and fuzzed alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"
#include "common/status.h"
#include "nvunit/contact_list.h"

namespace nvunit {

inline constexpr char kContactsFileName[] = "Contacts.xml";

// Corruption when the bytes are not a <Contacts> document. An entry without
// a uid names nobody and is left out; a missing relation is 0.
common::Status ParseContactsXml(std::string_view bytes, std::vector<Contact>& contacts);
std::string FormatContactsXml(const std::vector<Contact>& contacts);

// A missing file is the empty list.
common::Status LoadContactsFile(common::FileSystem& fs, const std::string& path,
                                std::vector<Contact>& contacts);
common::Status SaveContactsFile(common::FileSystem& fs, const std::string& path,
                                const std::vector<Contact>& contacts);

}  // namespace nvunit
