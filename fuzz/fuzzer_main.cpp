// One libFuzzer target: QLM_FUZZ_ENTRY names the entry function it drives.
#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qlm_fuzz::QLM_FUZZ_ENTRY(data, size);
}
