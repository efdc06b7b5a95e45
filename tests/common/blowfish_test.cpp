/*
 * Checks CBlowFish against known ciphertexts and at the edges of its input: data lengths, key
 * lengths and hex digits. FromHex and ToHex use the class's own Hex2Char and Char2Hex, so an error
 * there would also show in the cipher tests; the last test checks those two alone. The cipher
 * works in place, so the tests compare the buffer they passed in.
 */
#include "common/blowfish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
  // Two digits make one byte, so "F0" gives a one-byte key; an odd last digit would be dropped.
  std::vector<unsigned char> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // ASSERT_TRUE returns without a value and would not compile in a function that returns a
    // vector.
    EXPECT_TRUE(CBlowFish::Hex2Char(hex.c_str() + 2 * i, bytes[i])) << hex;
  }
  return bytes;
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    char digits[2];
    CBlowFish::Char2Hex(byte, digits);
    hex.append(digits, 2);
  }
  return hex;
}

struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published Blowfish vectors: the all-zero 8-byte key, and the variable-key
// series (key prefix of 16 bytes) with plaintext FEDCBA9876543210.
const KnownAnswer kVectors[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866fd5b85ecb8a"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887ee3be15c"},
    {"F0", "FEDCBA9876543210", "f9ad597c49db005e"},
};

TEST(BlowFishTest, KnownAnswersEncryptAndDecrypt) {
  for (const KnownAnswer& v : kVectors) {
    SCOPED_TRACE(v.key);
    std::vector<unsigned char> key = FromHex(v.key);
    std::vector<unsigned char> block = FromHex(v.plain);
    CBlowFish cipher(key.data(), static_cast<int>(key.size()));
    ASSERT_TRUE(cipher.Encrypt(block.data(), block.size()));
    // ToHex gives lower case, so the expected ciphers must be written in lower case; keys and
    // plaintexts may use either.
    EXPECT_EQ(ToHex(block), v.cipher);
    // The same object decrypts, so encrypting must not have changed its key state.
    ASSERT_TRUE(cipher.Decrypt(block.data(), block.size()));
    EXPECT_EQ(block, FromHex(v.plain));
  }
}

TEST(BlowFishTest, BlocksAreIndependentAndTheChainBlockIsIgnored) {
  std::vector<unsigned char> key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F");
  std::vector<unsigned char> twoBlocks = FromHex("FEDCBA9876543210FEDCBA9876543210");
  const unsigned char chain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CBlowFish cipher(key.data(), static_cast<int>(key.size()), chain);
  ASSERT_TRUE(cipher.Encrypt(twoBlocks.data(), twoBlocks.size(), 0));
  // Both halves equal the single-block answer for this key and plaintext, although the chain block
  // is not zero; chaining would make them differ.
  EXPECT_EQ(ToHex(twoBlocks), "93142887ee3be15c93142887ee3be15c");
}

TEST(BlowFishTest, PartialBlocksAndUnusableKeysAreRefusedUntouched) {
  std::vector<unsigned char> key(16, 0x42);
  std::vector<unsigned char> buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<unsigned char> original = buffer;
  CBlowFish cipher(key.data(), 16);
  // Neither 9 nor 7 is a multiple of the 8-byte block. The call is refused whole: even the first
  // eight of the nine bytes stay as they were.
  EXPECT_FALSE(cipher.Encrypt(buffer.data(), 9));
  EXPECT_FALSE(cipher.Decrypt(buffer.data(), 7));
  EXPECT_EQ(buffer, original);
  // Zero is a whole number of blocks, so it succeeds with nothing to change.
  EXPECT_TRUE(cipher.Encrypt(buffer.data(), 0));

  std::vector<unsigned char> longKey(57, 1);
  // The longest usable key is 56 bytes, so 57 fails here and 56 works below. A bad key does not
  // make the constructor throw; the object's later calls return false.
  for (int length : {0, -1, 57}) {
    SCOPED_TRACE(length);
    CBlowFish refused(longKey.data(), length);
    EXPECT_FALSE(refused.Encrypt(buffer.data(), 8));
    EXPECT_EQ(buffer, original);
  }
  CBlowFish noKey(nullptr, 16);
  EXPECT_FALSE(noKey.Decrypt(buffer.data(), 8));
  CBlowFish longest(longKey.data(), 56);
  EXPECT_TRUE(longest.Encrypt(buffer.data(), 8));
}

TEST(BlowFishTest, HexDigitsAreLowerCaseOutAndEitherCaseIn) {
  char digits[2];
  CBlowFish::Char2Hex(0xAB, digits);
  EXPECT_EQ(std::string(digits, 2), "ab");
  CBlowFish::Char2Hex(0x05, digits);
  EXPECT_EQ(std::string(digits, 2), "05");

  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int value = 0; value < 256; ++value) {
    CBlowFish::Char2Hex(static_cast<unsigned char>(value), digits);
    unsigned char back = 0;
    ASSERT_TRUE(CBlowFish::Hex2Char(digits, back));
    EXPECT_EQ(back, value);
  }
  unsigned char byte = 0x77;
  EXPECT_TRUE(CBlowFish::Hex2Char("Af", byte));
  EXPECT_EQ(byte, 0xAF);
  // The bad digit is tried in either place, and "-1" is a text that a general number parser would
  // take.
  for (const char* bad : {"g0", "0g", "  ", "-1", "0x", "\0\0"}) {
    SCOPED_TRACE(bad);
    // Set again for each pair, so the last check shows that a refused pair leaves the output byte
    // alone.
    byte = 0x77;
    EXPECT_FALSE(CBlowFish::Hex2Char(bad, byte));
    EXPECT_EQ(byte, 0x77);
  }
}

}  // namespace
