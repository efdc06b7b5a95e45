#include "common/common_func.h"

#include <sys/stat.h>

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/str_conv.h"

namespace CommonFunc {
namespace {

constexpr const char* kRootName = "Settings";
constexpr const char* kEntryName = "Entry";
constexpr const char* kKeyAttribute = "name";

// Section names become element names; anything else would write a broken document.
bool IsElementName(const std::string& name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsBlank(const char* text) { return text[std::strspn(text, " \t\r\n")] == '\0'; }

// A freshly parsed "<Settings>\r\n</Settings>" keeps its line end as text;
// it would end up around the first element we add, so it goes first.
void DropBlankText(pugi::xml_node parent) {
  for (pugi::xml_node child = parent.first_child(); child;) {
    pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_pcdata && IsBlank(child.value())) parent.remove_child(child);
    child = next;
  }
}

pugi::xml_node ChildOrNew(pugi::xml_node parent, const char* name) {
  if (pugi::xml_node child = parent.child(name)) return child;
  DropBlankText(parent);
  return parent.append_child(name);
}

pugi::xml_node FindEntryNode(pugi::xml_node section, const std::string& key) {
  return section.find_child_by_attribute(kEntryName, kKeyAttribute, key.c_str());
}

// The section element of our own document, made when missing; null when
// the document's root is someone else's or the section is not a plain name.
pugi::xml_node SectionFor(CMarkup& doc, const std::string& sectionName) {
  if (!IsElementName(sectionName)) return {};
  pugi::xml_document& xml = doc.Document();
  pugi::xml_node root = xml.document_element();
  if (!root) {
    root = xml.append_child(kRootName);
  } else if (std::strcmp(root.name(), kRootName) != 0) {
    return {};  // someone else's document: not ours to rewrite
  }
  return ChildOrNew(root, sectionName.c_str());
}

pugi::xml_node AppendEntry(pugi::xml_node section, const std::string& keyName) {
  pugi::xml_node entry = section.append_child(kEntryName);
  entry.append_attribute(kKeyAttribute).set_value(keyName.c_str());
  return entry;
}

}  // namespace

void SetEntryText(pugi::xml_node entry, const std::wstring& value) {
  // Replace all children so that an entry holding markup of its own reads back as `value`.
  while (entry.first_child()) entry.remove_child(entry.first_child());
  const std::string text = CStrConv::unicode_2_utf8(value);
  if (!text.empty()) entry.append_child(pugi::node_pcdata).set_value(text.c_str());
}

bool SetEntry(CMarkup& doc, const std::wstring& section, const std::wstring& key,
              const std::wstring& value) {
  const std::string keyName = CStrConv::unicode_2_utf8(key);
  if (keyName.empty() || !IsElementName(CStrConv::unicode_2_utf8(section))) return false;
  pugi::xml_node sectionNode = SectionFor(doc, CStrConv::unicode_2_utf8(section));
  if (!sectionNode) return false;
  pugi::xml_node entry = FindEntryNode(sectionNode, keyName);
  if (!entry) {
    DropBlankText(sectionNode);
    entry = AppendEntry(sectionNode, keyName);
  }
  SetEntryText(entry, value);
  return true;
}

bool SetEntries(CMarkup& doc, const std::wstring& section, std::span<const EntryText> entries,
                std::vector<pugi::xml_node>* set) {
  if (set != nullptr) set->assign(entries.size(), pugi::xml_node());
  pugi::xml_node sectionNode = SectionFor(doc, CStrConv::unicode_2_utf8(section));
  if (!sectionNode) return false;
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const EntryText& entry : entries) names.push_back(CStrConv::unicode_2_utf8(*entry.first));
  // The entry each name finds, as FindEntry would: the first that carries it.
  // Only the names set are looked for: the section may hold many others.
  std::unordered_map<std::string_view, pugi::xml_node> byName;
  for (const std::string& name : names) byName.emplace(name, pugi::xml_node());
  for (pugi::xml_node entry : sectionNode.children(kEntryName)) {
    for (pugi::xml_attribute attribute : entry.attributes()) {
      if (std::strcmp(attribute.name(), kKeyAttribute) != 0) continue;
      auto wanted = byName.find(std::string_view(attribute.value()));
      if (wanted != byName.end() && !wanted->second) wanted->second = entry;
    }
  }
  bool all = true;
  bool appended = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::wstring* value = entries[i].second;
    const std::string& keyName = names[i];
    if (keyName.empty()) {
      all = false;
      continue;
    }
    pugi::xml_node& entry = byName[keyName];
    if (!entry) {
      // Blank text can only stand before the first entry we add.
      if (!appended) DropBlankText(sectionNode);
      appended = true;
      entry = AppendEntry(sectionNode, keyName);
    }
    SetEntryText(entry, *value);
    if (set != nullptr) (*set)[i] = entry;
  }
  return all;
}

bool FindEntry(const CMarkup& doc, const std::wstring& section, const std::wstring& key,
               std::wstring& value) {
  pugi::xml_node root = doc.Document().document_element();
  if (!root || std::strcmp(root.name(), kRootName) != 0) return false;
  pugi::xml_node sectionNode = root.child(CStrConv::unicode_2_utf8(section).c_str());
  if (!sectionNode) return false;
  pugi::xml_node entry = FindEntryNode(sectionNode, CStrConv::unicode_2_utf8(key));
  if (!entry) return false;
  value = CStrConv::utf8_2_unicode(entry.text().get());
  return true;
}

bool FileExists(const std::wstring& path) {
  struct stat info;
  return ::stat(CStrConv::unicode_2_utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace CommonFunc
