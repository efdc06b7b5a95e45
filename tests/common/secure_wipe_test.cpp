// Passwords in memory: wiping and the comparison the lock and the settings
// unlock dialog use.
#include "common/secure_wipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Open Sesamf" differs in its last character alone and "Open" is a plain prefix, so neither
// stopping early nor comparing just the shorter length gets through.
TEST(ConstantTimeEqualsTest, EqualOnlyForTheSameCharacters) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool equal;
  };
  const Case cases[] = {
      {L"Open Sesame", L"Open Sesame", true},   {L"", L"", true},
      {L"Open Sesame", L"open sesame", false},  {L"Open Sesame", L"Open Sesamf", false},
      {L"Open", L"Open Sesame", false},         {L"", L"x", false},
      {L"\u5bc6\u7801", L"\u5bc6\u7801", true},
  };
  for (const Case& c : cases) EXPECT_EQ(common::ConstantTimeEquals(c.a, c.b), c.equal) << c.a;
}

TEST(SecureWipeTest, ClearsTheWholeBufferAndEmptiesTheText) {
  std::wstring text(40, L's');
  wchar_t* data = text.data();
  const std::size_t capacity = text.capacity();
  // Leaves 35 old characters in the buffer behind the new end. Wiping size() characters would miss
  // them, so the wipe has to reach capacity().
  text.resize(5);
  common::SecureWipe(text);
  EXPECT_TRUE(text.empty());
  // Must stop the test on failure, because the loop reads through the old pointer.
  ASSERT_EQ(text.data(), data) << "the buffer is kept, only its contents go";
  for (std::size_t i = 0; i < capacity; ++i) EXPECT_EQ(data[i], L'\0') << i;
}

}  // namespace
