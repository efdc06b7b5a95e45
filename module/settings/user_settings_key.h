// The key that enciphers the user's settings file and its registry copy,
// derived by the shared library from the user-settings seed.
#pragma once

#include <array>
#include <optional>

struct UserSettingsKey {
  static constexpr int kCapacity = 17;           // the bytes produced must stay below this
  std::array<unsigned char, kCapacity> bytes{};  // the key, then a 0
  int length = 0;
};

// The key, or nullopt when the shared library cannot make it (or breaks its
// contract by producing 17 bytes or more). Writes no log line.
std::optional<UserSettingsKey> DeriveUserSettingsKey();
