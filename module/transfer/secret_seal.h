// The secrets of a settings file, enciphered under a passphrase the user
// gives: scrypt (OpenSSL 3's EVP_KDF) makes a 256-bit key from the
// passphrase and a random salt, and each value is sealed with AES-256-GCM
// under a fresh nonce, its family and key name authenticated with it, so an
// entry moved to another key no longer opens. Nothing here is a key of the
// program's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nvcommon/aes_gcm.h"

namespace transfer {

inline constexpr std::size_t kSealSaltSize = 16;

// scrypt's parameters as a file states them. The bounds keep a file from
// asking for more than a few hundred megabytes or less than a real cost.
struct ScryptParameters {
  std::string salt;                             // kSealSaltSize bytes
  std::uint64_t cost = std::uint64_t{1} << 15;  // N
  std::uint32_t blockSize = 8;                  // r
  std::uint32_t parallelism = 1;                // p
};

// Whether a file's parameters are within what this module derives with.
bool AcceptableScrypt(const ScryptParameters& parameters);

// Parameters of a new file: the default cost and a fresh random salt;
// nullopt when the random source fails.
std::optional<ScryptParameters> NewScryptParameters();

// The derived key; wiped when it goes.
class SecretKey {
 public:
  // nullopt when the parameters are refused or the derivation fails.
  static std::optional<SecretKey> Derive(std::wstring_view passphrase,
                                         const ScryptParameters& parameters);
  ~SecretKey();
  SecretKey(const SecretKey& other) = default;
  SecretKey& operator=(const SecretKey& other) = default;

  // nonce || ciphertext || tag; nullopt when the cipher fails.
  std::optional<std::string> Seal(std::string_view plain, std::string_view associated) const;
  // The plain text; nullopt when `sealed` does not authenticate (a wrong
  // passphrase, a damaged or moved entry).
  std::optional<std::string> Open(std::string_view sealed, std::string_view associated) const;

 private:
  SecretKey() = default;
  nvcommon::Aes256Key bytes_{};
};

}  // namespace transfer
