// The launch parameter cipher: what the client's launcher puts after
// "-appStartup", as lower-case hex of nonce, ciphertext and tag.
#include <openssl/sha.h>

#include <algorithm>

#include "common/secure_wipe.h"
#include "nvcommon/aes_gcm.h"
#include "nvcommon/hex_text.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace QLMFunction {
namespace {

nvcommon::AesKey LaunchKey() {
  const std::string text = nvcommon::LaunchParamKey();
  unsigned char digest[SHA256_DIGEST_LENGTH] = {};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  nvcommon::AesKey key{};
  std::copy_n(digest, key.size(), key.begin());
  return key;
}

}  // namespace

std::string NVDecrypt(std::string_view hex, int) {
  std::optional<std::string> sealed = nvcommon::FromHex(hex);
  if (!sealed) return {};
  std::optional<std::string> plain = nvcommon::OpenAesGcm(LaunchKey(), *sealed);
  common::SecureWipe(*sealed);
  return plain ? std::move(*plain) : std::string();
}

std::string NVEncrypt(std::string_view plain) {
  std::optional<std::string> sealed = nvcommon::SealAesGcm(LaunchKey(), plain);
  return sealed ? nvcommon::ToHex(*sealed) : std::string();
}

}  // namespace QLMFunction
