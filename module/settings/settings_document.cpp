#include "settings/settings_document.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/common_func.h"
#include "common/entry_document.h"
#include "common/markup.h"
#include "common/str_conv.h"

const wchar_t* const kNewSettingsDocument =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>";

bool IsSettingsDocument(const CMarkup& doc) {
  return std::strcmp(doc.Document().document_element().name(), "Settings") == 0;
}

void StartNewSettingsDocument(CMarkup& doc) { doc.SetDoc(kNewSettingsDocument); }

void SetSettingEntries(CMarkup& doc, const wchar_t* section, const SettingMap& settings,
                       std::vector<pugi::xml_node>* set) {
  std::vector<CommonFunc::EntryText> entries;
  entries.reserve(settings.size());
  for (const auto& [key, value] : settings) entries.emplace_back(&key, &value);
  CommonFunc::SetEntries(doc, section, entries, set);
}

namespace {

// Calls `take(name, entry)` for the name attribute of every entry of `section`.
template <typename Take>
void ForEachEntry(const CMarkup& doc, const wchar_t* section, Take take) {
  pugi::xml_node root = doc.Document().document_element();
  if (!root || std::strcmp(root.name(), "Settings") != 0) return;
  pugi::xml_node sectionNode = root.child(CStrConv::unicode_2_utf8(section).c_str());
  for (pugi::xml_node entry : sectionNode.children("Entry")) {
    for (pugi::xml_attribute attribute : entry.attributes()) {
      if (std::strcmp(attribute.name(), "name") == 0) take(attribute.value(), entry);
    }
  }
}

}  // namespace

SettingMap EntriesOf(const CMarkup& doc, const wchar_t* section) {
  SettingMap entries;
  ForEachEntry(doc, section, [&](const char* name, pugi::xml_node entry) {
    std::wstring key = CStrConv::utf8_2_unicode(name);
    if (!entries.contains(key))
      entries.emplace(std::move(key), CStrConv::utf8_2_unicode(entry.text().get()));
  });
  return entries;
}

SettingMap EntriesOf(const CMarkup& doc, const wchar_t* section, const SettingMap& wanted,
                     EntryNodes* nodes) {
  std::vector<std::string> names;
  names.reserve(wanted.size());
  std::unordered_map<std::string_view, const std::wstring*> byName;
  for (const auto& [key, value] : wanted) names.push_back(CStrConv::unicode_2_utf8(key));
  std::size_t i = 0;
  for (const auto& [key, value] : wanted) byName.emplace(names[i++], &key);
  SettingMap entries;
  ForEachEntry(doc, section, [&](const char* name, pugi::xml_node entry) {
    auto found = byName.find(std::string_view(name));
    if (found == byName.end() || entries.contains(*found->second)) return;
    entries.emplace(*found->second, CStrConv::utf8_2_unicode(entry.text().get()));
    if (nodes != nullptr) nodes->emplace(*found->second, entry);
  });
  return entries;
}

SettingMap SetMergedEntries(CMarkup& doc, const wchar_t* section, const SettingMap& settings,
                            const ChangedKeys& changed, std::vector<pugi::xml_node>& set) {
  EntryNodes nodes;
  SettingMap merged =
      MergedOverStored(EntriesOf(doc, section, settings, &nodes), settings, changed);
  // When every key has an entry already, nothing is added or dropped:
  // setting their texts, in the same order, is all SetSettingEntries does.
  set.clear();
  set.reserve(merged.size());
  bool inPlace = !merged.empty() && nodes.size() == merged.size();
  for (auto entry = merged.begin(); inPlace && entry != merged.end(); ++entry) {
    auto found = nodes.find(std::wstring_view(entry->first));
    inPlace = !entry->first.empty() && found != nodes.end();
    if (inPlace) set.push_back(found->second);
  }
  if (!inPlace) {
    SetSettingEntries(doc, section, merged, &set);
    return merged;
  }
  std::size_t at = 0;
  for (const auto& [key, value] : merged) CommonFunc::SetEntryText(set[at++], value);
  return merged;
}

StoredEntries::~StoredEntries() {
  for (auto& [key, value] : values) common::SecureWipe(value);
}

namespace {

// The value a save writes for `key`: the file's, unless this process
// changed it or the file lacks it.
const std::wstring& MergedValue(const std::wstring& key, const std::wstring& value,
                                const SettingMap& stored, const ChangedKeys& changed) {
  if (changed.contains(key)) return value;
  auto onDisk = stored.find(std::wstring_view(key));
  return onDisk != stored.end() ? onDisk->second : value;
}

}  // namespace

SettingMap MergedOverStored(const SettingMap& stored, const SettingMap& settings,
                            const ChangedKeys& changed) {
  SettingMap merged;
  merged.reserve(settings.size());
  for (const auto& [key, value] : settings)
    merged.emplace(key, MergedValue(key, value, stored, changed));
  return merged;
}

common::Status ComposeMergedDocument(const wchar_t* section, const SettingMap& settings,
                                     const SettingMap& stored, const ChangedKeys& changed,
                                     common::SecretBytes& text, ComposedLayout* layout) {
  std::vector<CommonFunc::EntryText> entries;
  entries.reserve(settings.size());
  for (const auto& [key, value] : settings)
    entries.emplace_back(&key, &MergedValue(key, value, stored, changed));
  std::vector<CommonFunc::EntrySpan> spans;
  const common::Status composed = CommonFunc::ComposeEntryDocument(
      CStrConv::unicode_2_utf8(section).c_str(), entries, text, layout ? &spans : nullptr);
  if (layout == nullptr) return composed;
  if (!composed.ok() || spans.size() != entries.size()) {
    layout->Clear();
    return composed;
  }
  // Assigned in place, the keys of the layout before keep their buffers.
  layout->keys.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) layout->keys[i] = *entries[i].first;
  layout->spans = std::move(spans);
  return composed;
}

// Meant for a read that failed: every other code, success included, gives false.
bool MustBeLeftAlone(const common::Status& read) {
  return read.code() == common::StatusCode::kPermissionDenied ||
         read.code() == common::StatusCode::kNotAFile;
}
