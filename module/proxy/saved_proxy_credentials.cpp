/*
 * Moves the user name and password kept for the system proxy between the caller and three host
 * application settings, with the password enciphered on its way out and deciphered on its way
 * back. Writing sets the flag first, then both texts, which become empty when the flag is clear.
 * Reading the credentials does not look at the flag, so a caller that cares asks CredentialsSaved
 * first.
 */
#include "proxy/saved_proxy_credentials.h"

#include <algorithm>

#include "common/secure_wipe.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace proxy {
namespace {

constexpr int kSaveFlagId = 13;  // KSProxySaveIEPasswd
constexpr int kUserId = 14;      // KSProxyIEUser
constexpr int kPasswordId = 15;  // KSProxyIEPasswd

// The cipher writes lower-case hex; clear text that merely looks like hex
// almost never deciphers to text without control characters.
bool LooksEnciphered(const std::wstring& stored, const std::wstring& deciphered) {
  // "12ab" passes; "12AB" (upper case) and "12a" (odd length) do not.
  const bool lowerHex =
      stored.size() % 2 == 0 && std::all_of(stored.begin(), stored.end(), [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
      });
  const bool printable = std::none_of(deciphered.begin(), deciphered.end(), [](wchar_t c) {
    return c < 0x20 || c == 0x7F || c == 0xFFFD;
  });
  return lowerHex && printable;
}

}  // namespace

// Each copy of the struct wipes its own password; the user name is not treated as secret.
ProxyCredentials::~ProxyCredentials() { common::SecureWipe(password); }

std::wstring EncipherSavedPassword(const std::wstring& password) {
  std::wstring enciphered;
  QLMFunction::Encrypt(password, nvcommon::ProxyPasswordKey(), enciphered);
  return enciphered;
}

std::wstring ReadSavedPassword(const std::wstring& stored) {
  std::wstring deciphered;
  // A successful decipher is not proof enough, since the stored text may be clear: "secret" has
  // letters outside a-f and comes back unchanged.
  if (!stored.empty() && QLMFunction::Decrypt(stored, nvcommon::ProxyPasswordKey(), deciphered) &&
      LooksEnciphered(stored, deciphered))
    return deciphered;
  common::SecureWipe(deciphered);
  return stored;
}

bool CredentialsSaved(qlm::IAppCore* core) {
  int saved = 0;
  return core != nullptr && QLMFunction::GetAppSetting(core, kSaveFlagId, saved) && saved != 0;
}

ProxyCredentials ReadSavedCredentials(qlm::IAppCore* core) {
  ProxyCredentials credentials;
  if (core == nullptr) return credentials;
  QLMFunction::GetAppSetting(core, kUserId, credentials.user);
  std::wstring stored;
  QLMFunction::GetAppSetting(core, kPasswordId, stored);
  credentials.password = ReadSavedPassword(stored);
  // The stored form may itself be the clear password, so it is wiped too.
  common::SecureWipe(stored);
  return credentials;
}

void WriteSavedCredentials(qlm::IAppCore* core, bool save, const ProxyCredentials& credentials) {
  if (core == nullptr) return;
  QLMFunction::SetAppSetting(core, kSaveFlagId, save ? 1 : 0);
  // A secret the user asked not to keep is not left behind.
  QLMFunction::SetAppSetting(core, kUserId, save ? credentials.user : std::wstring());
  std::wstring stored = save ? EncipherSavedPassword(credentials.password) : std::wstring();
  QLMFunction::SetAppSetting(core, kPasswordId, stored);
}

}  // namespace proxy
