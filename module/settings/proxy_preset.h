// The proxy the client is to use, as one fixed record owned by the store,
// kept in step with the seven proxy settings (KSProxyUseProxy to
// KSProxyPasswd). Texts are UTF-8 with a terminator; the password is held
// deciphered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qlm {
class IQLMSetting;
}

struct ProxyPreset {
  static constexpr std::size_t kTextSize = 256;

  std::int32_t useProxy = 0;
  std::int32_t type = 0;  // 1 HTTP, 2 SOCKS, 4 the system proxy; 0 none
  char host[kTextSize] = {};
  std::int32_t port = 0;
  char user[kTextSize] = {};
  char password[kTextSize] = {};
  std::int32_t needAuth = 0;
};

inline constexpr std::int32_t kProxyTypeSystem = 4;

// Puts `text` into a preset text field with its terminator. Text longer than
// the 255 bytes the field holds is cut at the last whole UTF-8 character
// that fits, so the field never ends in half a character.
void CopyProxyText(std::string_view text, char (&field)[ProxyPreset::kTextSize]);

// Refreshes `preset` from the application's proxy settings in `settings`. A
// number that is not one, or is too long, counts as 0; an empty or too long
// text, or a password that does not decipher, leaves its field as it was.
void FillProxyPreset(qlm::IQLMSetting& settings, ProxyPreset& preset);

// Makes `record` the `preset` and writes the seven proxy settings from it
// into `settings` (each changed one announced and saved as every
// application write is).
void SetProxyPreset(qlm::IQLMSetting& settings, ProxyPreset& preset, const ProxyPreset& record);
