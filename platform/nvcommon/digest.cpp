#include <openssl/evp.h>

#include "common/str_conv.h"
#include "nvcommon/hex_text.h"
#include "nvcommon/qlm_function.h"

namespace QLMFunction {

// Upper-case hex: the checking side compares the digest text exactly, and
// both sides use this function. MD5 stays because that side speaks it.
bool GetMd5String32(std::string_view text, std::wstring& hex) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) return false;
  hex = CStrConv::utf8_2_unicode(
      nvcommon::ToHex({reinterpret_cast<const char*>(digest), size}, nvcommon::HexCase::kUpper));
  return true;
}

}  // namespace QLMFunction
