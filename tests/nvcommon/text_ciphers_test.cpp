/*
 * Checks the text ciphers and the MD5 helper of QLMFunction. NVEncrypt and NVDecrypt use a
 * configured key and detect changes, and failure shows only as an empty result. Encrypt and
 * Decrypt take a number as the key, give the same form each time and report bad hex through their
 * bool. Both pairs write lower-case hex and also read upper case, whereas GetMd5String32 writes
 * upper case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "support/test_environment.h"

namespace {

using qlm_test::TestEnvironment;

// Empty text passes, so callers check the length as well.
bool IsLowerHex(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

class LaunchParamCipherTest : public testing::Test {
 protected:
  TestEnvironment env;
};

TEST_F(LaunchParamCipherTest, RoundTripsAsLowerCaseHex) {
  for (const std::string plain : {"authcode=ab12cd&x=1", "", "名=值"}) {
    SCOPED_TRACE(plain);
    const std::string hex = QLMFunction::NVEncrypt(plain);
    // Each byte takes two digits, and 12 bytes of nonce and 16 of tag are added: the first text
    // has 19 bytes and gives 2 * 47 = 94 digits, the empty one 56.
    EXPECT_EQ(hex.size(), 2 * (12 + plain.size() + 16));
    EXPECT_TRUE(IsLowerHex(hex));
    EXPECT_EQ(QLMFunction::NVDecrypt(hex, 0), plain);
  }
}

TEST_F(LaunchParamCipherTest, UpperCaseHexIsAccepted) {
  std::string hex = QLMFunction::NVEncrypt("authcode=x");
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return std::toupper(c); });
  EXPECT_EQ(QLMFunction::NVDecrypt(hex), "authcode=x");
}

// An empty result is also what an encrypted empty text gives, so a caller cannot tell the two
// apart.
TEST_F(LaunchParamCipherTest, AnythingElseDeciphersToNothing) {
  const std::string good = QLMFunction::NVEncrypt("authcode=secret");
  std::string flipped = good;
  // Digit 30 belongs to byte 15, beyond the first 12. The swap always gives a different digit that
  // is still valid hex, so the row fails on the content and not on the format.
  flipped[30] = flipped[30] == '0' ? '1' : '0';
  struct Case {
    const char* name;
    std::string hex;
  };
  const Case cases[] = {
      {"empty", ""},
      {"odd length", good.substr(0, good.size() - 1)},
      {"not hex", "zz" + good.substr(2)},
      {"blank inside", good.substr(0, 10) + " " + good.substr(11)},
      {"shorter than nonce and tag", good.substr(0, 2 * 27)},
      {"last byte cut", good.substr(0, good.size() - 2)},
      {"changed byte", flipped},
      {"plain query", "authcode=secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QLMFunction::NVDecrypt(c.hex), "");
  }
}

// The key is set after the first encryption and must be picked up by the next call: the older text
// no longer opens, while a new pair of calls agrees.
TEST_F(LaunchParamCipherTest, TheKeyIsTheConfiguredOne) {
  const std::string underDefault = QLMFunction::NVEncrypt("authcode=x");
  env.WriteDataFile("NVSetting.ini", "[NVSetting]\nLaunchParamKey=another site key\n");
  EXPECT_EQ(QLMFunction::NVDecrypt(underDefault), "");
  EXPECT_EQ(QLMFunction::NVDecrypt(QLMFunction::NVEncrypt("authcode=y")), "authcode=y");
}

TEST(StringCipherTest, DecryptInvertsEncrypt) {
  // Covers both ends of the 16-bit key range.
  for (unsigned short key : {0, 1, 5381, 65535}) {
    for (const wchar_t* text : {L"", L"secret", L"pässwörd 密码 😀", L"two\nlines"}) {
      SCOPED_TRACE(testing::Message()
                   << "key " << key << " text " << CStrConv::unicode_2_utf8(text));
      std::wstring hidden;
      ASSERT_TRUE(QLMFunction::Encrypt(text, key, hidden));
      // Two digits for each UTF-8 byte and nothing added: the third text has 22 bytes and gives 44
      // digits.
      EXPECT_EQ(hidden.size(), 2 * CStrConv::unicode_2_utf8(text).size());
      EXPECT_TRUE(IsLowerHex(CStrConv::unicode_2_utf8(hidden)));
      std::wstring back;
      ASSERT_TRUE(QLMFunction::Decrypt(hidden, key, back));
      EXPECT_EQ(back, text);
    }
  }
}

// Stored proxy passwords must keep reading back after an update.
TEST(StringCipherTest, StoredFormIsStable) {
  std::wstring hidden;
  ASSERT_TRUE(QLMFunction::Encrypt(L"secret", 5381, hidden));
  // Changing the algorithm breaks this value, and with it the reading of passwords already stored.
  EXPECT_EQ(hidden, L"69397095fe09");
}

TEST(StringCipherTest, KeysGiveDifferentForms) {
  std::wstring first;
  std::wstring second;
  ASSERT_TRUE(QLMFunction::Encrypt(L"secret", 5381, first));
  ASSERT_TRUE(QLMFunction::Encrypt(L"secret", 5382, second));
  EXPECT_NE(first, second);
  EXPECT_NE(first, L"736563726574");  // not just the hex of the text
}

// Odd length, a letter outside hex, a blank and a 0x prefix are each refused, and the result keeps
// its old text.
TEST(StringCipherTest, InvalidHexIsRefused) {
  for (const wchar_t* text : {L"abc", L"zz", L"12 4", L"0x12"}) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(text));
    std::wstring result = L"kept";
    EXPECT_FALSE(QLMFunction::Decrypt(text, 5381, result));
    EXPECT_EQ(result, L"kept");
  }
  std::wstring upper;
  std::wstring hidden;
  ASSERT_TRUE(QLMFunction::Encrypt(L"Pw", 7, hidden));
  std::transform(hidden.begin(), hidden.end(), hidden.begin(), ::towupper);
  ASSERT_TRUE(QLMFunction::Decrypt(hidden, 7, upper));
  EXPECT_EQ(upper, L"Pw");
}

// The digest has 128 bits, hence 32 digits; empty input has a digest too and is not an error.
TEST(Md5Test, ThirtyTwoUpperCaseHexDigits) {
  struct Case {
    const char* text;
    const wchar_t* digest;
  };
  const Case cases[] = {
      {"abc", L"900150983CD24FB0D6963F7D28E17F72"},
      {"", L"D41D8CD98F00B204E9800998ECF8427E"},
      {"message digest", L"F96B697D7CB7938D525A2F31AAF161D0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::wstring hex;
    ASSERT_TRUE(QLMFunction::GetMd5String32(c.text, hex));
    EXPECT_EQ(hex, c.digest);
  }
}

}  // namespace
