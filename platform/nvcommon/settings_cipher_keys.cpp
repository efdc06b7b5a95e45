/*
 * Each function asks the product configuration for one key, checks that the text is usable and
 * otherwise falls back to its compiled default. A malformed entry therefore gives the same result
 * as a missing one, and the caller is not told. Nothing is cached here: each call looks the value
 * up again.
 */
#include "nvcommon/settings_cipher_keys.h"

#include <cwctype>
#include <optional>

#include "common/str_conv.h"
#include "nvcommon/product_configuration.h"

namespace nvcommon {
namespace {

constexpr const char* kDefaultUserSettingsSeed = "6E6F72766F5F7573";
constexpr unsigned short kDefaultProxyPasswordKey = 5381;
constexpr const char* kDefaultLaunchParamKey = "norvo-launch-param-key-v1";
constexpr std::size_t kSeedLength = 16;

// True for empty text, so callers have to check the length themselves.
bool IsAll(std::wstring_view text, int (*test)(wint_t)) {
  for (wchar_t c : text) {
    if (!test(static_cast<wint_t>(c))) return false;
  }
  return true;
}

}  // namespace

// Callers pass the seed with the fixed length 16, so a configured value of
// another shape is not used.
std::string UserSettingsSeed() {
  std::optional<std::wstring> seed = ProductConfigurationValue(L"UserSettingsSeed");
  if (!seed || seed->size() != kSeedLength || !IsAll(*seed, std::iswxdigit))
    return kDefaultUserSettingsSeed;
  return CStrConv::unicode_2_utf8(*seed);
}

unsigned short ProxyPasswordKey() {
  std::optional<std::wstring> key = ProductConfigurationValue(L"ProxyPasswordKey");
  // At most five digits, so std::stoul can neither throw nor overflow; 65536 to 99999 still pass
  // here and get the default below.
  if (!key || key->empty() || key->size() > 5 || !IsAll(*key, std::iswdigit))
    return kDefaultProxyPasswordKey;
  const unsigned long value = std::stoul(*key);
  return value <= 0xFFFF ? static_cast<unsigned short>(value) : kDefaultProxyPasswordKey;
}

std::string LaunchParamKey() {
  std::optional<std::wstring> key = ProductConfigurationValue(L"LaunchParamKey");
  if (!key || key->empty()) return kDefaultLaunchParamKey;
  return CStrConv::unicode_2_utf8(*key);
}

}  // namespace nvcommon
