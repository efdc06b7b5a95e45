/*
 * Recognises, creates and fills the settings documents, and merges the values in memory with those
 * on disk before a save.
 */
#include "settings/settings_document.h"

#include <cstring>
#include <vector>

#include "common/common_func.h"
#include "common/markup.h"

const wchar_t* const kNewSettingsDocument =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>";

bool IsSettingsDocument(const CMarkup& doc) {
  return std::strcmp(doc.Document().document_element().name(), "Settings") == 0;
}

void StartNewSettingsDocument(CMarkup& doc) { doc.SetDoc(kNewSettingsDocument); }

void SetSettingEntries(CMarkup& doc, const wchar_t* section, const SettingMap& settings) {
  std::vector<CommonFunc::EntryText> entries;
  entries.reserve(settings.size());
  // The entries point into the map instead of copying its texts, so the map must not change until
  // SetEntries has returned.
  for (const auto& [key, value] : settings) entries.emplace_back(&key, &value);
  CommonFunc::SetEntries(doc, section, entries);
}

SettingMap MergedOverStored(const CMarkup& stored, const wchar_t* section,
                            const SettingMap& settings, const ChangedKeys& changed) {
  SettingMap merged;
  merged.reserve(settings.size());
  for (const auto& [key, value] : settings) {
    std::wstring onDisk;
    // With A=1 and B=2 in memory, only A changed, and A=9, B=7 and C=3 in the file, the result is
    // A=1 and B=7. C is left out because only keys in memory are visited.
    if (!changed.contains(key) && CommonFunc::FindEntry(stored, section, key, onDisk)) {
      merged.emplace(key, std::move(onDisk));
    } else {
      merged.emplace(key, value);
    }
  }
  return merged;
}

// Meant for a read that failed: every other code, success included, gives false.
bool MustBeLeftAlone(const common::Status& read) {
  return read.code() == common::StatusCode::kPermissionDenied ||
         read.code() == common::StatusCode::kNotAFile;
}
