// The user-settings key: HKDF-SHA256 of the seed, so the key bytes are
// spread evenly whatever the seed text looks like.
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

#include "nvcommon/qlm_function.h"

namespace QLMFunction {
namespace {

// This label is an input of the derivation: changing it changes every derived key, so data
// enciphered under the old key no longer opens.
constexpr char kInfo[] = "norvo user settings";

struct KdfFree {
  void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
  void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

}  // namespace

bool MakeEncryptKey(const char* seed, int seedLength, int keyLength, unsigned char* out,
                    int& length) {
  // On entry length is the capacity of out, and it must exceed keyLength: a 32-byte key needs a
  // length of at least 33.
  if (seed == nullptr || out == nullptr || seedLength <= 0 || keyLength <= 0 || keyLength >= length)
    return false;
  std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr));
  if (!kdf) return false;
  std::unique_ptr<EVP_KDF_CTX, KdfFree> context(EVP_KDF_CTX_new(kdf.get()));
  if (!context) return false;
  // A writable array, because the parameter constructor takes a non-const char pointer; the size 0
  // passed with it makes OpenSSL measure the string itself.
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(seed),
                                        static_cast<std::size_t>(seedLength)),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(kInfo),
                                        sizeof kInfo - 1),
      OSSL_PARAM_construct_end(),
  };
  if (EVP_KDF_derive(context.get(), out, static_cast<std::size_t>(keyLength), params) != 1)
    return false;
  // The capacity is replaced by the key's length only after success, so a failed call leaves
  // length unchanged.
  length = keyLength;
  return true;
}

}  // namespace QLMFunction
