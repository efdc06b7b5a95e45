#include "nvcommon/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace nvcommon {
namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Feeds the associated data; GCM takes it before any plain or cipher text.
bool AddAssociated(EVP_CIPHER_CTX* context, std::string_view associated, bool encrypting) {
  if (associated.empty()) return true;
  int ignored = 0;
  const int size = static_cast<int>(associated.size());
  return encrypting ? EVP_EncryptUpdate(context, nullptr, &ignored, Bytes(associated), size) == 1
                    : EVP_DecryptUpdate(context, nullptr, &ignored, Bytes(associated), size) == 1;
}

std::optional<std::string> Seal(const EVP_CIPHER* cipher, const unsigned char* key,
                                std::string_view plain, std::string_view associated) {
  // OpenSSL counts in int.
  if (plain.size() > INT_MAX - kGcmNonceSize - kGcmTagSize || associated.size() > INT_MAX)
    return std::nullopt;
  std::string sealed(kGcmNonceSize + plain.size() + kGcmTagSize, '\0');
  unsigned char* nonce = Bytes(sealed);
  unsigned char* body = nonce + kGcmNonceSize;
  if (RAND_bytes(nonce, static_cast<int>(kGcmNonceSize)) != 1) return std::nullopt;

  CipherContext context(EVP_CIPHER_CTX_new());
  int written = 0;
  int finalWritten = 0;
  if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, key, nonce) != 1 ||
      !AddAssociated(context.get(), associated, true) ||
      EVP_EncryptUpdate(context.get(), body, &written, Bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), body + written, &finalWritten) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize),
                          body + plain.size()) != 1)
    return std::nullopt;
  return sealed;
}

std::optional<std::string> Open(const EVP_CIPHER* cipher, const unsigned char* key,
                                std::string_view sealed, std::string_view associated) {
  if (sealed.size() < kGcmNonceSize + kGcmTagSize || sealed.size() > INT_MAX ||
      associated.size() > INT_MAX)
    return std::nullopt;
  const std::string_view nonce = sealed.substr(0, kGcmNonceSize);
  const std::string_view body =
      sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
  std::string tag(sealed.substr(sealed.size() - kGcmTagSize));
  std::string plain(body.size(), '\0');

  CipherContext context(EVP_CIPHER_CTX_new());
  int written = 0;
  int finalWritten = 0;
  if (!context || EVP_DecryptInit_ex(context.get(), cipher, nullptr, key, Bytes(nonce)) != 1 ||
      !AddAssociated(context.get(), associated, false) ||
      EVP_DecryptUpdate(context.get(), Bytes(plain), &written, Bytes(body),
                        static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize),
                          Bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(context.get(), Bytes(plain) + written, &finalWritten) != 1)
    return std::nullopt;
  return plain;
}

}  // namespace

std::optional<std::string> SealAesGcm(const AesKey& key, std::string_view plain,
                                      std::string_view associated) {
  return Seal(EVP_aes_128_gcm(), key.data(), plain, associated);
}

std::optional<std::string> OpenAesGcm(const AesKey& key, std::string_view sealed,
                                      std::string_view associated) {
  return Open(EVP_aes_128_gcm(), key.data(), sealed, associated);
}

std::optional<std::string> SealAesGcm(const Aes256Key& key, std::string_view plain,
                                      std::string_view associated) {
  return Seal(EVP_aes_256_gcm(), key.data(), plain, associated);
}

std::optional<std::string> OpenAesGcm(const Aes256Key& key, std::string_view sealed,
                                      std::string_view associated) {
  return Open(EVP_aes_256_gcm(), key.data(), sealed, associated);
}

}  // namespace nvcommon
