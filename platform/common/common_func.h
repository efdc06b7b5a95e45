// Entries of a settings document: <Settings><Section><Entry name="KEY">VALUE</Entry>.
#pragma once

#include <string>

#include "common/markup.h"

namespace CommonFunc {

// Creates or replaces the entry (key names compare exactly); creates <Settings>
// and the section when missing. False when the document's root is not
// <Settings> or the section is not a plain element name.
bool SetEntry(CMarkup& doc, const std::wstring& section, const std::wstring& key,
              const std::wstring& value);
// Non-zero when found; `value` then holds the entry's text exactly.
bool FindEntry(const CMarkup& doc, const std::wstring& section, const std::wstring& key,
               std::wstring& value);
// True for a regular file (a folder of that name is not a file).
bool FileExists(const std::wstring& path);

}  // namespace CommonFunc
