// The string cipher of enciphered settings values (the proxy password).
// It only keeps the value from being read at a glance: anyone with the
// library can reverse it. It stays because stored values must keep reading
// back; real protection of a secret needs a key the attacker lacks.
#include <optional>
#include <string>

#include "common/str_conv.h"
#include "nvcommon/hex_text.h"
#include "nvcommon/qlm_function.h"

namespace QLMFunction {
namespace {

// A 16-bit linear congruential keystream seeded with the key; its high
// byte masks each text byte. Applying it twice gives the text back.
std::string Mask(std::string bytes, unsigned short key) {
  unsigned short state = key;
  for (char& c : bytes) {
    state = static_cast<unsigned short>(state * 25173u + 13849u);
    c = static_cast<char>(static_cast<unsigned char>(c) ^ (state >> 8));
  }
  return bytes;
}

}  // namespace

bool Encrypt(const std::wstring& text, unsigned short key, std::wstring& result) {
  result = CStrConv::utf8_2_unicode(nvcommon::ToHex(Mask(CStrConv::unicode_2_utf8(text), key)));
  return true;
}

bool Decrypt(const std::wstring& text, unsigned short key, std::wstring& result) {
  std::optional<std::string> bytes = nvcommon::FromHex(CStrConv::unicode_2_utf8(text));
  if (!bytes) return false;
  result = CStrConv::utf8_2_unicode(Mask(std::move(*bytes), key));
  return true;
}

}  // namespace QLMFunction
