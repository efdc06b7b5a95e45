// Entries of a settings document: <Settings><Section><Entry name="KEY">VALUE</Entry>.
#pragma once

#include <string>

#include "common/markup.h"

namespace CommonFunc {

// Creates or replaces the entry; creates <Settings> and the section when missing.
bool SetEntry(CMarkup& doc, const std::wstring& section, const std::wstring& key,
              const std::wstring& value);
// Non-zero when found; `value` then holds the entry's text exactly.
bool FindEntry(const CMarkup& doc, const std::wstring& section, const std::wstring& key,
               std::wstring& value);
bool FileExists(const std::wstring& path);

}  // namespace CommonFunc
