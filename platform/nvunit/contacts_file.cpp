/*
 * Converts between a contact list and its XML text, with a pair of functions for the bytes and a
 * pair for the file. Loading reads the whole file and hands it to the parser; saving formats the
 * whole list first and then replaces the file atomically. Text is UTF-8 in the file and wide in
 * memory, so each uid and name is converted on the way.
 */
#include "nvunit/contacts_file.h"

#include <pugixml.hpp>
#include <sstream>

#include "common/str_conv.h"

namespace nvunit {

common::Status ParseContactsXml(std::string_view bytes, std::vector<Contact>& contacts) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
  if (!parsed)
    return common::Status::Corruption(std::string("Contacts.xml: ") + parsed.description());
  const pugi::xml_node root = document.child("Contacts");
  if (!root) return common::Status::Corruption("Contacts.xml: no <Contacts> element");
  // Filled apart from `contacts`, which is assigned only at the end, so a Corruption result leaves
  // the caller's list untouched.
  std::vector<Contact> read;
  for (const pugi::xml_node entry : root.children("Contact")) {
    Contact contact;
    contact.uid = CStrConv::utf8_2_unicode(entry.attribute("uid").as_string());
    // A missing uid attribute reads as "", so this skips both an absent and an empty one.
    if (contact.uid.empty()) continue;
    contact.displayName = CStrConv::utf8_2_unicode(entry.attribute("name").as_string());
    contact.relation1 = entry.attribute("relation1").as_int(0);
    contact.relation2 = entry.attribute("relation2").as_int(0);
    read.push_back(std::move(contact));
  }
  contacts = std::move(read);
  return common::Status::Ok();
}

std::string FormatContactsXml(const std::vector<Contact>& contacts) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("Contacts");
  for (const Contact& contact : contacts) {
    pugi::xml_node entry = root.append_child("Contact");
    // pugixml copies the text into the document, so the temporary string may die at the end of the
    // statement.
    entry.append_attribute("uid") = CStrConv::unicode_2_utf8(contact.uid).c_str();
    entry.append_attribute("name") = CStrConv::unicode_2_utf8(contact.displayName).c_str();
    entry.append_attribute("relation1") = contact.relation1;
    entry.append_attribute("relation2") = contact.relation2;
  }
  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

common::Status LoadContactsFile(common::FileSystem& fs, const std::string& path,
                                std::vector<Contact>& contacts) {
  // Only absence counts as an empty list; a file that exists but cannot be read returns its error
  // and leaves `contacts` as it was.
  if (!fs.Exists(path)) {
    contacts.clear();
    return common::Status::Ok();
  }
  std::string bytes;
  if (common::Status read = fs.ReadFile(path, bytes); !read.ok()) return read;
  return ParseContactsXml(bytes, contacts);
}

common::Status SaveContactsFile(common::FileSystem& fs, const std::string& path,
                                const std::vector<Contact>& contacts) {
  return common::WriteFileAtomically(fs, path, FormatContactsXml(contacts));
}

}  // namespace nvunit
