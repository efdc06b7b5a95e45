/*
 * Derives the 16-byte-seeded user key through the shared library, checking the size of what goes
 * in and of what comes out.
 */
#include "settings/user_settings_key.h"

#include <string>

#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace {
constexpr int kSeedLength = 16;
constexpr int kKeyLength = 16;
}  // namespace

std::optional<UserSettingsKey> DeriveUserSettingsKey() {
  const std::string seed = nvcommon::UserSettingsSeed();
  if (seed.size() != kSeedLength) return std::nullopt;
  UserSettingsKey key;
  // Goes in as the room available, 17, and comes back as the number of bytes produced.
  key.length = UserSettingsKey::kCapacity;
  if (!QLMFunction::MakeEncryptKey(seed.c_str(), kSeedLength, kKeyLength, key.bytes.data(),
                                   key.length)) {
    return std::nullopt;
  }
  // A length of 16 is the largest accepted: the closing 0 then lands in bytes[16], the last
  // element. With 17 it would land past the end.
  if (key.length <= 0 || key.length >= UserSettingsKey::kCapacity) return std::nullopt;
  key.bytes[static_cast<std::size_t>(key.length)] = 0;
  return key;
}
