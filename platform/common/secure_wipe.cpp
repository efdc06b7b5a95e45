/*
 * Clears and compares secrets through OpenSSL calls that an optimiser does not drop or cut short.
 */
#include "common/secure_wipe.h"

#include <openssl/crypto.h>

namespace common {

void WipeMemory(void* data, std::size_t size) {
  if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

void SecureWipe(std::wstring& text) {
  // Counted in bytes; a longer earlier value may linger past size().
  OPENSSL_cleanse(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}

void SecureWipe(std::string& text) {
  OPENSSL_cleanse(text.data(), text.capacity());
  text.clear();
}

bool ConstantTimeEquals(std::wstring_view a, std::wstring_view b) {
  // CRYPTO_memcmp reads the same length from both, so unequal sizes must return first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size() * sizeof(wchar_t)) == 0;
}

}  // namespace common
