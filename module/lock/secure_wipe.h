// Clears typed passwords from memory before their buffers are released, so a
// later allocation or a core dump does not reveal them.
#pragma once

#include <openssl/crypto.h>

#include <string>

inline void SecureWipe(std::wstring& text) {
  OPENSSL_cleanse(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}
