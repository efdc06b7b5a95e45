// Proxy user names and passwords go into the requests sent to a proxy (a
// Digest answer quotes the user name as it is), so none may hold a control
// character (common/control_characters.h). Every place that takes one
// refuses such text: the store's writes, the host's `set`, the proxy preset
// file, the page and the dialog that ask for one, and the proxy check right
// before the transfer library would see it.
#pragma once

#include <optional>
#include <string_view>

namespace nvcommon {

// KSProxyUsername, KSProxyPasswd, KSProxyIEUser and KSProxyIEPasswd.
bool IsProxyCredentialKey(std::wstring_view key);

// The first control character of the credential that `value` stores under
// `key` (the two passwords are kept enciphered: both the text and what it
// deciphers to count), or nullopt; nullopt for every other key.
std::optional<wchar_t> StoredCredentialControlCharacter(std::wstring_view key,
                                                        std::wstring_view value);

}  // namespace nvcommon
