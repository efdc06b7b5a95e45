// The values that `set` is given, made ready before the module starts: a
// VALUE of "-" is read from standard input (so a password stays out of the
// process list), a value no settings file can hold or a number given as
// other text is refused, and the passwords the module keeps enciphered are
// enciphered as it does.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "common/status.h"

namespace host {

// Replaces each VALUE "-" of `options.assignments`, in order, by the next
// line of `in` (its line end dropped). Fails when `in` ends first.
common::Status TakeValuesFromInput(HostOptions& options, std::istream& in);

// Empty when every value of `set` can be stored as its key's kind is
// written, else one line naming the key and the rule it breaks: what XML
// 1.0 cannot hold (common/xml_characters.h) the store refuses, as it does a
// proxy user name or password holding a control character
// (nvcommon/proxy_credentials.h), and a number is decimal text
// (nvcommon::IsValueOfKind).
std::string CheckStorableValues(const HostOptions& options);

// `value` as the module stores `key`: KSProxyPasswd and KSProxyIEPasswd with
// the shared library's string cipher under the proxy-password key (an empty
// value stays empty: no password); every other value as it is. nullopt when
// the cipher failed.
std::optional<std::wstring> StoredValue(Family family, std::wstring_view key,
                                        const std::wstring& value);

}  // namespace host
