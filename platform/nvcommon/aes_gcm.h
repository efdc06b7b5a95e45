// AES-GCM in the one form every enciphered format of the product uses:
// nonce (12 bytes), ciphertext, tag (16 bytes), with optional associated
// data that is authenticated but not stored.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/secure_wipe.h"

namespace nvcommon {

inline constexpr std::size_t kAesKeySize = 16;
inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;

using AesKey = std::array<unsigned char, kAesKeySize>;
// AES-256, for keys derived from a passphrase.
using Aes256Key = std::array<unsigned char, 32>;

// One key's cipher, its key schedule made once for every seal and open.
// Not for two threads at once.
class AesGcmCipher {
 public:
  explicit AesGcmCipher(const AesKey& key);
  explicit AesGcmCipher(const Aes256Key& key);
  ~AesGcmCipher();
  AesGcmCipher(const AesGcmCipher&) = delete;
  AesGcmCipher& operator=(const AesGcmCipher&) = delete;

  // Appends nonce || ciphertext || tag, with a fresh random nonce, to
  // `sealed`; false (and `sealed` as it was) when the random source or the
  // cipher fails.
  bool Seal(std::string_view plain, std::string_view associated, std::string& sealed);
  // The plain text into `plain`; false, and `plain` empty, when `sealed` is
  // too short or does not authenticate.
  bool Open(std::string_view sealed, std::string_view associated, common::SecretBytes& plain);

 private:
  AesGcmCipher(const unsigned char* key, bool wide);
  struct Contexts;
  std::unique_ptr<Contexts> contexts_;
};

// nonce || ciphertext || tag with a fresh random nonce; nullopt when the
// random source or the cipher fails.
std::optional<std::string> SealAesGcm(const AesKey& key, std::string_view plain,
                                      std::string_view associated = {});
// The plain text; nullopt when `sealed` is too short or does not authenticate.
std::optional<std::string> OpenAesGcm(const AesKey& key, std::string_view sealed,
                                      std::string_view associated = {});
std::optional<std::string> SealAesGcm(const Aes256Key& key, std::string_view plain,
                                      std::string_view associated = {});
std::optional<std::string> OpenAesGcm(const Aes256Key& key, std::string_view sealed,
                                      std::string_view associated = {});

}  // namespace nvcommon
