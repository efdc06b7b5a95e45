// "Setting.xml" as the store reads and rewrites it: load the bytes, find the
// catalogue's entries, set them again as a save does, and load the result.
// What the save wrote must read back exactly, and entries the store does not
// know must survive it.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "memory_file_system.h"
#include "nvcommon/setting_catalogue.h"

namespace qlm_fuzz {
namespace {

constexpr const wchar_t* kPath = L"/fuzz/Setting.xml";
constexpr const wchar_t* kSection = L"Application";

bool LoadBytes(CMarkup& doc, std::string bytes) {
  MemoryFileSystem fs(CStrConv::unicode_2_utf8(kPath), std::move(bytes));
  return doc.Load(kPath, fs);
}

// Every entry name of the section that FindEntry answers from an entry of
// its own, with the value it gives.
std::map<std::wstring, std::wstring> EntriesOf(const CMarkup& doc) {
  std::map<std::wstring, std::wstring> entries;
  std::set<std::string> seen;  // names whose first entry has been looked at
  pugi::xml_node section = doc.Document().document_element().child("Application");
  for (pugi::xml_node entry : section.children("Entry")) {
    // Two "name" attributes are not well-formed XML, but the parser takes
    // them; such an entry answers to both names and is not one of its own.
    int names = 0;
    bool first = true;
    for (pugi::xml_attribute attribute : entry.attributes()) {
      if (std::string_view(attribute.name()) != "name") continue;
      ++names;
      first = seen.insert(attribute.value()).second && first;
    }
    // Text split by markup that the parser drops (a comment, a processing
    // instruction) reads as its first part, and joins when written back.
    const pugi::xml_node text = entry.first_child();
    if (!first || names != 1 || (text && text.next_sibling())) continue;
    const std::wstring name = CStrConv::utf8_2_unicode(entry.attribute("name").value());
    std::wstring value;
    if (!name.empty() && !entries.count(name) && CommonFunc::FindEntry(doc, kSection, name, value))
      entries.emplace(name, value);
  }
  return entries;
}

}  // namespace

int FuzzSettingXml(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t selector = input.TakeByte();
  CMarkup doc;
  if (!LoadBytes(doc, std::string(input.bytes))) return 0;

  std::map<std::wstring, std::wstring> before = EntriesOf(doc);
  // The values a save writes: what the file held, or a value of its own
  // with the characters that need escaping.
  std::map<std::wstring, std::wstring> written;
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    std::wstring value;
    if (!CommonFunc::FindEntry(doc, kSection, key.name, value) || (selector & 1)) {
      value = L" <&>\"'\r\n\t]]> \u00e9\u4e2d\U0001F600 ";
    }
    if (!CommonFunc::SetEntry(doc, kSection, key.name, value)) return 0;
    written[key.name] = value;
  }

  CMarkup reread;
  FUZZ_CHECK(LoadBytes(reread, doc.GetDocUtf8()));
  for (const auto& [key, value] : written) {
    std::wstring found;
    FUZZ_CHECK(CommonFunc::FindEntry(reread, kSection, key, found));
    FUZZ_CHECK(found == value);
  }
  for (const auto& [key, value] : before) {
    if (written.count(key)) continue;
    std::wstring found;
    FUZZ_CHECK(CommonFunc::FindEntry(reread, kSection, key, found));
    FUZZ_CHECK(found == value);
  }
  return 0;
}

}  // namespace qlm_fuzz
