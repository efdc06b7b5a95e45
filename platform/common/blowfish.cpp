// OpenSSL 3 marks its low-level Blowfish calls deprecated; the stored
// formats need plain Blowfish blocks, so this file uses them on purpose.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "common/blowfish.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>

namespace {

constexpr int kMinKeyLength = 1;
constexpr int kMaxKeyLength = 56;  // 448 bits, the cipher's own limit
constexpr std::size_t kBlock = 8;

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

struct CBlowFish::Impl {
  BF_KEY key;
  bool usable = false;

  ~Impl() { OPENSSL_cleanse(&key, sizeof key); }

  bool Run(unsigned char* buffer, std::size_t length, int direction) {
    if (!usable || length % kBlock != 0 || (buffer == nullptr && length != 0)) return false;
    for (std::size_t at = 0; at < length; at += kBlock)
      BF_ecb_encrypt(buffer + at, buffer + at, &key, direction);
    return true;
  }
};

CBlowFish::CBlowFish(const unsigned char* key, int keyLength, const unsigned char* /*chain*/)
    : impl_(std::make_unique<Impl>()) {
  // A key outside the cipher's range leaves the object refusing all work.
  if (key != nullptr && keyLength >= kMinKeyLength && keyLength <= kMaxKeyLength) {
    BF_set_key(&impl_->key, keyLength, key);
    impl_->usable = true;
  }
}

CBlowFish::~CBlowFish() = default;

bool CBlowFish::Encrypt(unsigned char* buffer, std::size_t length, int /*mode*/) {
  return impl_->Run(buffer, length, BF_ENCRYPT);
}

bool CBlowFish::Decrypt(unsigned char* buffer, std::size_t length, int /*mode*/) {
  return impl_->Run(buffer, length, BF_DECRYPT);
}

void CBlowFish::Char2Hex(unsigned char byte, char* twoDigits) {
  constexpr char kDigits[] = "0123456789abcdef";
  twoDigits[0] = kDigits[byte >> 4];
  twoDigits[1] = kDigits[byte & 0x0F];
}

bool CBlowFish::Hex2Char(const char* twoDigits, unsigned char& byte) {
  int high = HexValue(twoDigits[0]);
  if (high < 0) return false;
  int low = HexValue(twoDigits[1]);
  if (low < 0) return false;
  byte = static_cast<unsigned char>(high * 16 + low);
  return true;
}
