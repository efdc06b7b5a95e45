/*
 * Seals and opens messages with AES-GCM through OpenSSL. A cipher object holds two contexts, one
 * per direction, keyed in the constructor; each Seal or Open then supplies a nonce, the associated
 * data, the text and the tag, in that order of use. The free functions at the end build such an
 * object for a single message and turn its false into nullopt.
 */
#include "nvcommon/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace nvcommon {
namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Feeds the associated data; GCM takes it before any plain or cipher text.
bool AddAssociated(EVP_CIPHER_CTX* context, std::string_view associated, bool encrypting) {
  if (associated.empty()) return true;
  int ignored = 0;
  const int size = static_cast<int>(associated.size());
  // A null output pointer tells OpenSSL that these bytes are associated data: they enter the tag
  // and produce no output.
  return encrypting ? EVP_EncryptUpdate(context, nullptr, &ignored, Bytes(associated), size) == 1
                    : EVP_DecryptUpdate(context, nullptr, &ignored, Bytes(associated), size) == 1;
}

}  // namespace

// The key is set once; each message only sets its nonce.
struct AesGcmCipher::Contexts {
  CipherContext seal{EVP_CIPHER_CTX_new()};
  CipherContext open{EVP_CIPHER_CTX_new()};
  // Stays false when a context could not be allocated or keyed; the constructor does not report
  // it, but each later Seal and Open returns false.
  bool ready = false;
};

AesGcmCipher::AesGcmCipher(const AesKey& key) : AesGcmCipher(key.data(), false) {}

AesGcmCipher::AesGcmCipher(const Aes256Key& key) : AesGcmCipher(key.data(), true) {}

// The pointer carries no length: `key` must hold 32 bytes when `wide` is true and 16 otherwise,
// which the two public constructors guarantee by their array types.
AesGcmCipher::AesGcmCipher(const unsigned char* key, bool wide)
    : contexts_(std::make_unique<Contexts>()) {
  const EVP_CIPHER* cipher = wide ? EVP_aes_256_gcm() : EVP_aes_128_gcm();
  // The null checks come first because the init calls use the contexts. The nonce is left null
  // here, so these calls set only cipher and key.
  contexts_->ready =
      contexts_->seal && contexts_->open &&
      EVP_EncryptInit_ex(contexts_->seal.get(), cipher, nullptr, key, nullptr) == 1 &&
      EVP_DecryptInit_ex(contexts_->open.get(), cipher, nullptr, key, nullptr) == 1;
}

// Defined here, where Contexts is complete; the unique_ptr could not delete it from the header.
AesGcmCipher::~AesGcmCipher() = default;

bool AesGcmCipher::Seal(std::string_view plain, std::string_view associated, std::string& sealed) {
  // OpenSSL counts in int.
  if (!contexts_->ready || plain.size() > INT_MAX - kGcmNonceSize - kGcmTagSize ||
      associated.size() > INT_MAX)
    return false;
  // The resize may move the buffer, so the position is kept as an offset and pointers are taken
  // afterwards. For the same reason `plain` and `associated` must not view `sealed` itself. A
  // 5-byte text appended to an empty string makes 33 bytes: nonce at 0, body at 12, tag at 17.
  const std::size_t start = sealed.size();
  sealed.resize(start + kGcmNonceSize + plain.size() + kGcmTagSize);
  unsigned char* nonce = reinterpret_cast<unsigned char*>(sealed.data()) + start;
  unsigned char* body = nonce + kGcmNonceSize;
  EVP_CIPHER_CTX* context = contexts_->seal.get();
  int written = 0;
  int finalWritten = 0;
  // Null cipher and key keep the ones set in the constructor while the nonce changes. The tag can
  // be fetched only after the final call, which completes it.
  if (RAND_bytes(nonce, static_cast<int>(kGcmNonceSize)) != 1 ||
      EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, nonce) != 1 ||
      !AddAssociated(context, associated, true) ||
      EVP_EncryptUpdate(context, body, &written, Bytes(plain), static_cast<int>(plain.size())) !=
          1 ||
      EVP_EncryptFinal_ex(context, body + written, &finalWritten) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize),
                          body + plain.size()) != 1) {
    // Cuts off the partial message; what the caller had in the string before remains.
    sealed.resize(start);
    return false;
  }
  return true;
}

bool AesGcmCipher::Open(std::string_view sealed, std::string_view associated,
                        common::SecretBytes& plain) {
  // Cleared before the checks, so that even an early refusal leaves no earlier text behind.
  plain.clear();
  // Exactly 28 bytes pass the length test: a nonce and a tag around an empty body.
  if (!contexts_->ready || sealed.size() < kGcmNonceSize + kGcmTagSize || sealed.size() > INT_MAX ||
      associated.size() > INT_MAX)
    return false;
  const std::string_view nonce = sealed.substr(0, kGcmNonceSize);
  const std::string_view body =
      sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
  unsigned char tag[kGcmTagSize];
  sealed.copy(reinterpret_cast<char*>(tag), kGcmTagSize, sealed.size() - kGcmTagSize);
  plain.resize(body.size());
  unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
  EVP_CIPHER_CTX* context = contexts_->open.get();
  int written = 0;
  int finalWritten = 0;
  // The tag must be set before the final call, since that is where it is compared. Until then the
  // bytes in `plain` are unauthenticated, so a failure at any step discards them.
  if (EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, Bytes(nonce)) != 1 ||
      !AddAssociated(context, associated, false) ||
      EVP_DecryptUpdate(context, out, &written, Bytes(body), static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tag) != 1 ||
      EVP_DecryptFinal_ex(context, out + written, &finalWritten) != 1) {
    // What was deciphered before the tag failed is not to be trusted nor kept.
    common::WipeMemory(plain.data(), plain.size());
    plain.clear();
    return false;
  }
  return true;
}

namespace {

// Keys a new cipher on each call; for many messages under one key, a kept AesGcmCipher saves that
// work.
template <typename Key>
std::optional<std::string> SealOnce(const Key& key, std::string_view plain,
                                    std::string_view associated) {
  std::string sealed;
  if (!AesGcmCipher(key).Seal(plain, associated, sealed)) return std::nullopt;
  return sealed;
}

template <typename Key>
std::optional<std::string> OpenOnce(const Key& key, std::string_view sealed,
                                    std::string_view associated) {
  common::SecretBytes plain;
  if (!AesGcmCipher(key).Open(sealed, associated, plain)) return std::nullopt;
  // An empty message comes back as an empty string, distinct from the nullopt of a failure.
  return std::string(plain.begin(), plain.end());
}

}  // namespace

std::optional<std::string> SealAesGcm(const AesKey& key, std::string_view plain,
                                      std::string_view associated) {
  return SealOnce(key, plain, associated);
}

std::optional<std::string> OpenAesGcm(const AesKey& key, std::string_view sealed,
                                      std::string_view associated) {
  return OpenOnce(key, sealed, associated);
}

// The sealed bytes do not record the key size, so they must be opened with the same key type.
std::optional<std::string> SealAesGcm(const Aes256Key& key, std::string_view plain,
                                      std::string_view associated) {
  return SealOnce(key, plain, associated);
}

std::optional<std::string> OpenAesGcm(const Aes256Key& key, std::string_view sealed,
                                      std::string_view associated) {
  return OpenOnce(key, sealed, associated);
}

}  // namespace nvcommon
