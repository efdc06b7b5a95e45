// The fuzzed entry points, one per loader or parser. Each takes arbitrary
// bytes, must never crash, and aborts through FuzzCheck when a round trip
// that the product relies on does not hold. The libFuzzer targets call them,
// and a normal test replays saved inputs through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qlm_fuzz {

using FuzzEntryFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzEntry {
  std::string_view name;  // also the folder name under fuzz/corpus and fuzz/regressions
  FuzzEntryFunction run;
};

int FuzzSettingXml(const std::uint8_t* data, std::size_t size);
int FuzzSettingsFile(const std::uint8_t* data, std::size_t size);
int FuzzRegistryHex(const std::uint8_t* data, std::size_t size);
int FuzzIniProfile(const std::uint8_t* data, std::size_t size);
int FuzzLaunchParam(const std::uint8_t* data, std::size_t size);
int FuzzStringList(const std::uint8_t* data, std::size_t size);
int FuzzContactsXml(const std::uint8_t* data, std::size_t size);
int FuzzWhiteList(const std::uint8_t* data, std::size_t size);
int FuzzProxyText(const std::uint8_t* data, std::size_t size);
int FuzzTransferFile(const std::uint8_t* data, std::size_t size);

// Every entry, in a fixed order.
std::span<const FuzzEntry> AllFuzzEntries();

}  // namespace qlm_fuzz
