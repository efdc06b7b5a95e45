// Looks through this process's memory for a secret, as a core dump would
// show it: every writable mapping, freed blocks included. The secret is
// given masked (each byte XORed with kMemoryMask), so that the search keeps
// no copy of it to find.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_test {

struct MemoryMapping {
  std::uintptr_t start;
  std::uintptr_t end;
};

// The mappings of process `pid` ("self": this one) that may be read and
// written, from /proc/PID/maps; mappings larger than a sanitizer's shadow
// would be are left out.
std::vector<MemoryMapping> WritableMappings(const std::string& pid = "self");

inline constexpr unsigned char kMemoryMask = 0x5A;

// The bytes of `text` masked: its UTF-8 form (ASCII only) or its wide form.
std::vector<unsigned char> MaskedAscii(std::wstring_view text);
std::vector<unsigned char> MaskedWide(std::wstring_view text);

// Whether a writable mapping holds the masked bytes unmasked. Read through
// /proc/self/mem, so that freed or poisoned memory is read without the
// sanitizers' checks; mappings larger than a sanitizer's shadow would be
// are left out.
bool WritableMemoryHolds(const std::vector<unsigned char>& masked);

}  // namespace qlm_test
