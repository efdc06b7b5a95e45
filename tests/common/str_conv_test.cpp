/*
 * Checks the conversions between wide text, UTF-8 and UTF-16 on valid and on malformed input.
 * Valid text must survive a round trip unchanged, while whatever cannot be a character must come
 * out as U+FFFD with its valid neighbours kept. The expected strings also fix how many
 * replacements a bad sequence gives, so a change of decoder can fail here without losing a
 * character.
 */
#include "common/str_conv.h"

#include <gtest/gtest.h>

namespace {

TEST(StrConvTest, ValidTextRoundTrips) {
  // The explicit length keeps the NUL inside the fifth text; built from the bare literal, it would
  // end after the a.
  const std::wstring texts[] = {L"",
                                L"KSAutoStart",
                                L"caf\u00e9 \u4e2d\u6587 \u0416",
                                L"\U0001F600 beyond the basic plane",
                                std::wstring(L"a\0b", 3),
                                L"\r\n\t "};
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(text));
    EXPECT_EQ(CStrConv::utf8_2_unicode(CStrConv::unicode_2_utf8(text)), text);
    EXPECT_EQ(common::FromUtf16(common::ToUtf16(text)), text);
  }
  EXPECT_EQ(CStrConv::unicode_2_utf8(L"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(common::ToUtf16(L"\U0001F600"), u"\xD83D\xDE00");
}

TEST(StrConvTest, InvalidUtf8IsReplacedNotThrown) {
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring expected;
  };
  // A bad sequence gives one U+FFFD whatever its length: F4 90 80 80 is four bytes and one
  // replacement.
  const Case cases[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"truncated at end", "ab\xE4\xB8", L"ab\uFFFD"},
      {"truncated in middle", "\xE4\xB8z", L"\uFFFDz"},
      {"overlong slash", "\xC0\xAFz", L"\uFFFDz"},
      {"encoded surrogate", "\xED\xA0\x80z", L"\uFFFDz"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z", L"\uFFFDz"},
      {"latin-1 byte", "caf\xE9", L"caf\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring decoded;
    ASSERT_NO_THROW(decoded = CStrConv::utf8_2_unicode(c.bytes));
    EXPECT_EQ(decoded, c.expected);
  }
}

TEST(StrConvTest, WideValuesThatAreNotCharactersAreReplaced) {
  // Holding 0x110000 needs a 32-bit wchar_t. Three bad values in a row give three replacements,
  // not one.
  const std::wstring bad{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                         static_cast<wchar_t>(-1), L'z'};
  EXPECT_EQ(CStrConv::unicode_2_utf8(bad), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
  EXPECT_EQ(common::ToUtf16(bad), u"a\uFFFD\uFFFD\uFFFDz");
}

TEST(StrConvTest, UnpairedUtf16HalvesAreReplaced) {
  EXPECT_EQ(common::FromUtf16(u"a\xD83D"), L"a\uFFFD");
  // The literal is split because the b would otherwise be read as one more hex digit of the
  // escape.
  EXPECT_EQ(common::FromUtf16(u"\xDE00"
                              u"b"),
            L"\uFFFDb");
  // The first high half has no partner; the second still pairs with DE00.
  EXPECT_EQ(common::FromUtf16(u"\xD83D\xD83D\xDE00"), L"\uFFFD\U0001F600");
}

}  // namespace
