/*
 * Derives a key from a passphrase and uses it to seal and open single values. A writer gets its
 * parameters from NewScryptParameters and a reader takes them from the file; both go to
 * SecretKey::Derive, which refuses unacceptable ones before any costly work. The same passphrase
 * gives the same key only with the same parameters, so these must be kept with the sealed values.
 */
#include "transfer/secret_seal.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

#include "common/secure_wipe.h"
#include "common/str_conv.h"

namespace transfer {
namespace {

constexpr std::uint64_t kLeastCost = std::uint64_t{1} << 14;
constexpr std::uint64_t kMostCost = std::uint64_t{1} << 18;
// scrypt needs 128 * N * r * p bytes; the bounds above stay below this.
constexpr std::uint64_t kMostMemory = std::uint64_t{512} * 1024 * 1024;

// One deleter serves both handle types; the overload is chosen by the pointer.
struct KdfFree {
  void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
  void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

}  // namespace

// A power of two has one bit set, so n & (n - 1) is 0 for 32768 but 32768 for 32769. The product
// is tested as well because values may pass singly and still ask too much together: N = 262144, r
// = 8, p = 1 needs 256 MiB and passes, while r = 16, p = 2 needs 1 GiB and is refused. The single
// bounds come first and keep the 64-bit product from overflowing.
bool AcceptableScrypt(const ScryptParameters& parameters) {
  const std::uint64_t n = parameters.cost;
  return parameters.salt.size() == kSealSaltSize && n >= kLeastCost && n <= kMostCost &&
         (n & (n - 1)) == 0 && parameters.blockSize >= 1 && parameters.blockSize <= 16 &&
         parameters.parallelism >= 1 && parameters.parallelism <= 4 &&
         128 * n * parameters.blockSize * parameters.parallelism <= kMostMemory;
}

std::optional<ScryptParameters> NewScryptParameters() {
  ScryptParameters parameters;
  parameters.salt.assign(kSealSaltSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(parameters.salt.data()),
                 static_cast<int>(kSealSaltSize)) != 1)
    return std::nullopt;
  return parameters;
}

std::optional<SecretKey> SecretKey::Derive(std::wstring_view passphrase,
                                           const ScryptParameters& parameters) {
  if (!AcceptableScrypt(parameters)) return std::nullopt;
  std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_SCRYPT, nullptr));
  if (!kdf) return std::nullopt;
  std::unique_ptr<EVP_KDF_CTX, KdfFree> context(EVP_KDF_CTX_new(kdf.get()));
  if (!context) return std::nullopt;
  std::string secret = CStrConv::unicode_2_utf8(std::wstring(passphrase));
  // The parameter array holds pointers to these locals, not copies, so they must live until
  // EVP_KDF_derive returns.
  std::string salt = parameters.salt;
  std::uint64_t cost = parameters.cost;
  std::uint32_t blockSize = parameters.blockSize;
  std::uint32_t parallelism = parameters.parallelism;
  std::uint64_t memory = kMostMemory;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, secret.data(), secret.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &cost),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &blockSize),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &parallelism),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &memory),
      OSSL_PARAM_construct_end(),
  };
  SecretKey key;
  const bool derived =
      EVP_KDF_derive(context.get(), key.bytes_.data(), key.bytes_.size(), params) == 1;
  // Wiped before the result is looked at, so the failing path clears it too.
  common::SecureWipe(secret);
  if (!derived) return std::nullopt;
  // The declared copy operations leave the class without a move, so the result is a copy and this
  // local wipes its own bytes on return.
  return key;
}

// OPENSSL_cleanse is not optimised away, as a plain memset just before the object's end could be.
SecretKey::~SecretKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

std::optional<std::string> SecretKey::Seal(std::string_view plain,
                                           std::string_view associated) const {
  return nvcommon::SealAesGcm(bytes_, plain, associated);
}

std::optional<std::string> SecretKey::Open(std::string_view sealed,
                                           std::string_view associated) const {
  // `associated` must equal what Seal was given, byte for byte, or the value does not open.
  return nvcommon::OpenAesGcm(bytes_, sealed, associated);
}

}  // namespace transfer
