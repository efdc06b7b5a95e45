// The position of a key name in the catalogue, found without hashing the
// whole name: the names are known when the library is built, so a perfect
// hash over its length and three pairs of its characters picks the one
// candidate, and one comparison confirms it. Reads of the store look every
// key up here first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "nvcommon/setting_catalogue.h"

namespace nvcommon {

// Application keys take positions 0 to 21, user keys 22 to 115 (the user
// id plus kCatalogueUserFirst).
inline constexpr int kCatalogueUserFirst = kAppKeyCount;
inline constexpr int kCatalogueKeyCount = kAppKeyCount + kUserKeyCount;

struct CatalogueIndex {
  static constexpr int kSlotBits = 11;
  static constexpr std::uint8_t kNoKey = 0xFF;
  struct Name {
    const wchar_t* text;
    std::size_t length;
  };

  // Two characters of `name` from `at` on, as one number. Callers check the
  // length first; inlined at a call with a short literal, GCC still warns of
  // the reads that check prevents.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  static constexpr std::uint64_t Pair(const wchar_t* name, std::size_t at) {
    return static_cast<std::uint32_t>(name[at]) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(name[at + 1])) << 32;
  }
#pragma GCC diagnostic pop
  // Only for lengths from minLength to maxLength (minLength is at least 6).
  constexpr std::size_t Slot(const wchar_t* name, std::size_t length) const {
    const std::uint64_t mixed = length ^ Pair(name, 2) * 0xff51afd7ed558ccdULL ^
                                Pair(name, length - 2) * 0xc4ceb9fe1a85ec53ULL ^
                                Pair(name, length / 2 + 1) * 0x9e3779b97f4a7c15ULL;
    return static_cast<std::size_t>((mixed * multiplier) >> (64 - kSlotBits));
  }

  std::uint64_t multiplier = 0;  // 0: no perfect hash was found
  std::size_t minLength = 0;
  std::size_t maxLength = 0;
  std::uint8_t positions[std::size_t{1} << kSlotBits] = {};
  Name names[kCatalogueKeyCount] = {};
};

// Built at compile time from the catalogue tables (setting_catalogue.cpp).
extern const CatalogueIndex kCatalogueIndex;

// The catalogue position of the `length` characters at `name`, or -1.
inline int CataloguePosition(const wchar_t* name, std::size_t length) {
  const CatalogueIndex& index = kCatalogueIndex;
  if (length < index.minLength || length > index.maxLength) return -1;
  const std::uint8_t position = index.positions[index.Slot(name, length)];
  if (position == CatalogueIndex::kNoKey) return -1;
  const CatalogueIndex::Name& candidate = index.names[position];
  if (candidate.length != length ||
      std::memcmp(candidate.text, name, length * sizeof(wchar_t)) != 0)
    return -1;
  return position;
}

inline int CataloguePosition(std::wstring_view name) {
  return CataloguePosition(name.data(), name.size());
}

// A NUL-ended name, as the store's callers pass it.
inline int CataloguePosition(const wchar_t* name) {
  return CataloguePosition(name, std::wcslen(name));
}

}  // namespace nvcommon
