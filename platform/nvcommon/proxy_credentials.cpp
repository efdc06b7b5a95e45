#include "nvcommon/proxy_credentials.h"

#include <string>

#include "common/control_characters.h"
#include "common/secure_wipe.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace nvcommon {
namespace {

constexpr std::wstring_view kUserKeys[] = {L"KSProxyUsername", L"KSProxyIEUser"};
constexpr std::wstring_view kPasswordKeys[] = {L"KSProxyPasswd", L"KSProxyIEPasswd"};

template <std::size_t N>
bool OneOf(const std::wstring_view (&keys)[N], std::wstring_view key) {
  for (std::wstring_view candidate : keys)
    if (key == candidate) return true;
  return false;
}

std::optional<wchar_t> FirstControl(std::wstring_view text) {
  const std::size_t at = common::FindControlCharacter(text);
  if (at == std::wstring_view::npos) return std::nullopt;
  return text[at];
}

}  // namespace

bool IsProxyCredentialKey(std::wstring_view key) {
  return OneOf(kUserKeys, key) || OneOf(kPasswordKeys, key);
}

std::optional<wchar_t> StoredCredentialControlCharacter(std::wstring_view key,
                                                        std::wstring_view value) {
  if (!IsProxyCredentialKey(key)) return std::nullopt;
  if (const std::optional<wchar_t> found = FirstControl(value)) return found;
  if (!OneOf(kPasswordKeys, key) || value.empty()) return std::nullopt;
  std::wstring deciphered;
  std::optional<wchar_t> found;
  if (QLMFunction::Decrypt(std::wstring(value), ProxyPasswordKey(), deciphered))
    found = FirstControl(deciphered);
  common::SecureWipe(deciphered);
  return found;
}

}  // namespace nvcommon
