// Contacts.xml over arbitrary bytes: what is read is written and read back
// the same, and every contact read has a uid.
#include <vector>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "nvunit/contacts_file.h"

namespace qlm_fuzz {

int FuzzContactsXml(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::vector<nvunit::Contact> contacts;
  if (!nvunit::ParseContactsXml(input.bytes, contacts).ok()) return 0;
  for (const nvunit::Contact& contact : contacts) FUZZ_CHECK(!contact.uid.empty());
  std::vector<nvunit::Contact> again;
  FUZZ_CHECK(nvunit::ParseContactsXml(nvunit::FormatContactsXml(contacts), again).ok());
  FUZZ_CHECK(again == contacts);
  return 0;
}

}  // namespace qlm_fuzz
