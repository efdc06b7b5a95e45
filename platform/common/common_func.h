// Entries of a settings document: <Settings><Section><Entry name="KEY">VALUE</Entry>.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/markup.h"

namespace CommonFunc {

// Creates or replaces the entry (key names compare exactly); creates <Settings>
// and the section when missing. False when the document's root is not
// <Settings> or the section is not a plain element name.
bool SetEntry(CMarkup& doc, const std::wstring& section, const std::wstring& key,
              const std::wstring& value);
// A key and its value for SetEntries; both must outlive the call.
using EntryText = std::pair<const std::wstring*, const std::wstring*>;
// SetEntry for every entry, in order, in one pass over the section (a whole
// family at once without rescanning the section for each key). False when
// the document or section is refused as by SetEntry (nothing is written) or
// when some key was empty (the others are written). `set`, when given, gets
// the entry element of each of `entries` (null for one not written).
bool SetEntries(CMarkup& doc, const std::wstring& section, std::span<const EntryText> entries,
                std::vector<pugi::xml_node>* set = nullptr);
// The text of the entry element `entry` made `value`, as SetEntry makes it.
void SetEntryText(pugi::xml_node entry, const std::wstring& value);
// Non-zero when found; `value` then holds the entry's text exactly.
bool FindEntry(const CMarkup& doc, const std::wstring& section, const std::wstring& key,
               std::wstring& value);
// True for a regular file (a folder of that name is not a file).
bool FileExists(const std::wstring& path);

}  // namespace CommonFunc
