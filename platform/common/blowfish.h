// Blowfish in electronic-code-book mode on whole 8-byte blocks, in place.
#pragma once

#include <cstddef>
#include <memory>

class CBlowFish {
 public:
  // `chain` is the chain block (8 bytes); null means all zero. ECB ignores it.
  // Keys are 1 to 56 bytes; with any other key every operation fails.
  CBlowFish(const unsigned char* key, int keyLength, const unsigned char* chain = nullptr);
  ~CBlowFish();
  CBlowFish(const CBlowFish&) = delete;
  CBlowFish& operator=(const CBlowFish&) = delete;

  // `length` must be a multiple of 8; returns false (buffer untouched) otherwise.
  // Blocks are read big-endian, the cipher's standard order. `mode` is unused.
  bool Encrypt(unsigned char* buffer, std::size_t length, int mode = 0);
  bool Decrypt(unsigned char* buffer, std::size_t length, int mode = 0);

  // A byte as two lower-case hexadecimal digits.
  static void Char2Hex(unsigned char byte, char* twoDigits);
  // Two hexadecimal digits (either case) as a byte; false when not hexadecimal.
  static bool Hex2Char(const char* twoDigits, unsigned char& byte);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
