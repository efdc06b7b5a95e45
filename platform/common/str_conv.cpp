/*
 * Converts wide text to and from UTF-8 and UTF-16, putting U+FFFD wherever the input has no valid
 * character. UTF-8 input is validated first: sound text is decoded straight into the result, and
 * only broken text passes through a repaired copy.
 */
#include "common/str_conv.h"

#include <utf8.h>

#include <iterator>

#include "common/secure_wipe.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

char32_t ScalarOrReplacement(wchar_t c) {
  // A negative wchar_t becomes a huge unsigned value here, so the range test rejects it too.
  char32_t value = static_cast<char32_t>(c);
  return IsScalarValue(value) ? value : kReplacement;
}

}  // namespace

std::string CStrConv::unicode_2_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  common::AppendUtf8(text, out);
  return out;
}

std::wstring CStrConv::utf8_2_unicode(std::string_view text) {
  // No more characters than bytes: decoded in place, then cut to size.
  std::wstring out(text.size(), L'\0');
  // The unchecked decoder does no bounds or validity tests of its own, so it may run only after
  // this check.
  if (utf8::find_invalid(text.begin(), text.end()) == text.end()) {
    wchar_t* end = utf8::unchecked::utf8to32(text.begin(), text.end(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
  }
  // Drops the NULs the string was sized with; the back_inserter below would append after them.
  out.clear();
  // The text may be a secret (a password, the command line's visit code):
  // the repaired copy is wiped when it goes, a growth included.
  common::SecretBytes valid;
  // Only a starting size: one stray byte 0xFF grows to the three bytes of U+FFFD.
  valid.reserve(text.size());
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid),
                        static_cast<std::uint32_t>(kReplacement));
  utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}

namespace common {

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wide : text) {
    char32_t c = ScalarOrReplacement(wide);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 leaves 0xF600: its top bits 0x3D give D83D, its low ten bits 0x200 give DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool lowNext = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (high && lowNext) {
      // The reverse of ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                   (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      out.push_back(static_cast<wchar_t>(c));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(kReplacement));  // an unpaired half
    } else {
      out.push_back(static_cast<wchar_t>(unit));
    }
  }
  return out;
}

}  // namespace common
