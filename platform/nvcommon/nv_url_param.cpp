#include "nvcommon/nv_url_param.h"

#include <algorithm>

#include "common/secure_wipe.h"
#include "nvcommon/hex_text.h"

namespace {

// Form decoding: '+' is a space, "%XY" a byte; a '%' without two hex digits
// stays as it is.
std::string Decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the '%' is at 1 and 1 + 2 is not below 3, so
    // it stays literal.
    const bool escape = c == '%' && i + 2 < text.size();
    const int high = escape ? nvcommon::HexDigitValue(text[i + 1]) : -1;
    const int low = escape ? nvcommon::HexDigitValue(text[i + 2]) : -1;
    if (high >= 0 && low >= 0) {
      decoded += static_cast<char>((high << 4) | low);
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

}  // namespace

CNVUrlParam::CNVUrlParam(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  // Short texts live inside the pairs: a vector that grew would leave
  // copies of them in the memory it let go.
  pairs_.reserve(static_cast<std::size_t>(std::count(query.begin(), query.end(), '&')) + 1);
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    pairs_.emplace_back(Decode(name), Decode(value));
  }
}

CNVUrlParam::~CNVUrlParam() {
  for (auto& [name, value] : pairs_) {
    common::SecureWipe(name);
    common::SecureWipe(value);
  }
}

std::string CNVUrlParam::GetValue(std::string_view name) const {
  for (const auto& [key, value] : pairs_) {
    if (key == name) return value;
  }
  return {};
}
