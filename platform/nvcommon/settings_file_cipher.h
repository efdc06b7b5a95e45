// The byte form of an enciphered settings file:
//   "NVCF" | version | nonce (12) | AES-128-GCM ciphertext | tag (16)
// Version 2 authenticates the 5-byte header together with the file's role
// and its owner (the short id of the user whose folder holds it), so that
// a file copied from another user's folder, or written for another role,
// does not open. Version 1, the first, authenticated only its header: it
// still opens, told apart, for the caller to decide whether to take it; it
// is never written. A fresh nonce is drawn for every seal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/secure_wipe.h"
#include "nvcommon/aes_gcm.h"

namespace nvcommon {

inline constexpr std::string_view kSettingsFileMagic = "NVCF";
inline constexpr char kSettingsFileVersion = 2;
inline constexpr char kFirstSettingsFileVersion = 1;

// Whom and what a file is for. Both are authenticated, neither is stored.
struct SettingsFileBinding {
  std::string_view role;
  std::string_view owner;
};
inline constexpr std::string_view kUserSettingsFileRole = "user settings";

enum class SettingsFileForm {
  kBound,         // this version's, for the binding given
  kFirstVersion,  // the first version's, which names no owner
};

// The cipher of one key, its key schedule kept between files.
class SettingsFileCipher {
 public:
  explicit SettingsFileCipher(const AesKey& key) : cipher_(key) {}

  // The file bytes for `plain`; nullopt when the random source fails.
  std::optional<std::string> Seal(std::string_view plain, const SettingsFileBinding& binding);
  // The form that opened; nullopt for a wrong header, a short file or a
  // failed tag (a file of another owner or role among them). `plain` is
  // then empty.
  std::optional<SettingsFileForm> Open(std::string_view bytes, const SettingsFileBinding& binding,
                                       common::SecretBytes& plain);

 private:
  AesGcmCipher cipher_;
};

std::optional<std::string> SealSettingsDocument(std::string_view plain, const AesKey& key,
                                                const SettingsFileBinding& binding);
std::optional<SettingsFileForm> OpenSettingsDocument(std::string_view bytes, const AesKey& key,
                                                     const SettingsFileBinding& binding,
                                                     common::SecretBytes& plain);

}  // namespace nvcommon
