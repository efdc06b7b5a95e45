// The registry copy of the user's settings: value "Setting" under a key of
// the machine-wide hive, holding the document enciphered with Blowfish (ECB,
// zero-padded to whole 8-byte blocks) as hexadecimal text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/secure_wipe.h"
#include "os/registry.h"
#include "settings/setting_map.h"
#include "settings/user_settings_key.h"

class CBlowFish;

inline constexpr const char* kUserRegistryValueName = "Setting";
// A stored text this long or longer does not fit the reader's buffer.
inline constexpr std::size_t kUserRegistryValueRoom = 65536;

std::string EncipherToHex(std::string_view plain, const UserSettingsKey& key);

// The plain text before the first zero byte, in bytes that are wiped when
// released. Nullopt when the text holds no whole byte, not a whole number
// of 8-byte blocks (a final odd digit is ignored) or something that is not
// hexadecimal.
std::optional<common::SecretBytes> DecipherFromHex(std::string_view hex,
                                                   const UserSettingsKey& key);

// EncipherToHex's text for one document after another, re-enciphering only
// the blocks that changed since the last one (ECB blocks stand alone). The
// last plain text is kept masked with a random pad, never as it is, and
// wiped with the pad when replaced or forgotten.
class UserRegistryEncoder {
 public:
  UserRegistryEncoder();
  ~UserRegistryEncoder();
  UserRegistryEncoder(const UserRegistryEncoder&) = delete;
  UserRegistryEncoder& operator=(const UserRegistryEncoder&) = delete;

  // What EncipherToHex(plain, key) gives; valid until the next call.
  const std::string& Encode(std::string_view plain, const UserSettingsKey& key);
  // Drops the last text, its pad and the key schedule.
  void Forget();

 private:
  std::optional<UserSettingsKey> key_;
  std::unique_ptr<CBlowFish> cipher_;
  common::SecretBytes pad_;
  // The last plain text, zero-padded to whole blocks, XOR the pad.
  common::SecretBytes masked_;
  std::string hex_;
};

// The key path for edition mode `mode` ("Software\Norvo\Enterprise..." for 0,
// "...Personal" 1, "...Mini" 2, "Software\RY\Mini..." 21). Nullopt for any
// other mode, and for a short user id or corporate suffix that would name
// another key than the user's own (empty, ".", "..", or holding '\', '/' or
// NUL), so that no user id can steer the copy elsewhere in the hive.
std::optional<std::string> FormatUserRegistryPath(int mode, std::string_view corporateSuffix,
                                                  std::string_view shortUid);

// The copy in one hive. Failures are logged with their codes.
class UserRegistryCopy {
 public:
  explicit UserRegistryCopy(os::RegistryHive hive) : hive_(std::move(hive)) {}

  // Writes `document` enciphered under key `path`. A copy too long to be
  // read back is only logged (the check after writing); it counts as
  // written.
  // With `mayBeCurrent`, a copy that holds that text already is left as it is.
  bool Save(const std::string& path, std::string_view document, const UserSettingsKey& key,
            bool mayBeCurrent = false);
  // Reads and deciphers the copy under `path`: the entries of its section
  // "User" into `entries`. A copy that is refused as malformed is moved aside.
  bool Load(const std::string& path, const UserSettingsKey& key, SettingMap& entries);
  // Wipes what is kept of the last save's text (at logout).
  void Forget() { encoder_.Forget(); }

 private:
  static void MoveAside(const os::RegistryKey& key);
  os::RegistryHive hive_;
  UserRegistryEncoder encoder_;
  // The key of the last save, and whether its folder was swept of what
  // killed saves left.
  std::optional<os::RegistryKey> written_;
  std::string writtenPath_;
  bool swept_ = false;
};
