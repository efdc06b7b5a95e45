// The host's string tables (resources/strings/<lang>.ini, section
// [Strings]): English and Simplified Chinese, the language from
// KSAppLanguage when a store answers, else the system locale.
#pragma once

#include <string>
#include <string_view>

#include "qlm/app_core.h"

namespace QLMFunction {

// The text of a resource key; the key itself when the tables have none.
std::wstring GetDefineString(std::string_view key);
std::wstring GetDefineString(std::wstring_view key);
// True when `text` is a resource key; it is then replaced by its text.
bool GetXDlgRes(std::wstring& text);
// An address of the account link table; empty when unknown.
std::wstring GetDefineLink(std::string_view key, int reserved = 0);

}  // namespace QLMFunction

namespace nvcommon {
// The language whose table GetDefineString reads: "en" or "zh_CN". Follows
// KSAppLanguage when `core` has a store, else LC_ALL / LC_MESSAGES / LANG.
void SelectLanguage(qlm::IAppCore* core);
std::string CurrentLanguage();
}  // namespace nvcommon
