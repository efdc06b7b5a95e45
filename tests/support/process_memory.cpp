/*
 * Turns a text into masked bytes and searches the process's own readable and writable memory for
 * their clear form. The mappings are listed first, then each is read in chunks through
 * /proc/self/mem, and every candidate position is compared byte by byte. The mask is undone only
 * during a comparison, so the full clear text is never assembled here.
 */
#include "support/process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qlm_test {
namespace {

constexpr std::uintptr_t kLargestMapping = std::uintptr_t{1} << 30;
constexpr std::size_t kChunk = std::size_t{1} << 20;

// The caller guarantees that masked.size() bytes are readable from `at`.
bool Matches(const unsigned char* at, const std::vector<unsigned char>& masked) {
  for (std::size_t i = 0; i < masked.size(); ++i) {
    if ((at[i] ^ kMemoryMask) != masked[i]) return false;
  }
  return true;
}

}  // namespace

// Read before a search, so that the search allocates nothing meanwhile.
std::vector<MemoryMapping> WritableMappings(const std::string& pid) {
  std::vector<MemoryMapping> mappings;
  FILE* maps = std::fopen(("/proc/" + pid + "/maps").c_str(), "r");
  if (maps == nullptr) return mappings;
  char line[512];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0;
    unsigned long end = 0;
    char rights[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &start, &end, rights) != 3) continue;
    // A mapping of exactly 1 GiB is still kept; only larger ones are dropped.
    if (rights[0] != 'r' || rights[1] != 'w' || end - start > kLargestMapping) continue;
    mappings.push_back({start, end});
  }
  std::fclose(maps);
  return mappings;
}

std::vector<unsigned char> MaskedAscii(std::wstring_view text) {
  std::vector<unsigned char> masked;
  for (wchar_t c : text)
    masked.push_back(static_cast<unsigned char>(static_cast<unsigned char>(c) ^ kMemoryMask));
  return masked;
}

// Keeps the in-memory byte order of wchar_t: with four little-endian bytes, 'A' (0x41) becomes 1B
// 5A 5A 5A.
std::vector<unsigned char> MaskedWide(std::wstring_view text) {
  std::vector<unsigned char> masked;
  for (wchar_t c : text) {
    unsigned char bytes[sizeof(wchar_t)];
    std::memcpy(bytes, &c, sizeof c);
    for (unsigned char byte : bytes)
      masked.push_back(static_cast<unsigned char>(byte ^ kMemoryMask));
  }
  return masked;
}

bool WritableMemoryHolds(const std::vector<unsigned char>& masked) {
  // An empty pattern has no first byte for the search below to look for.
  if (masked.empty()) return false;
  const std::vector<MemoryMapping> mappings = WritableMappings();
  // The extra masked.size() bytes make the overlap: for 5 bytes, each read covers 1048581 but
  // advances 1048576.
  std::vector<unsigned char> chunk(kChunk + masked.size());
  const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0) return false;
  bool found = false;
  for (const MemoryMapping& mapping : mappings) {
    for (std::uintptr_t at = mapping.start; at < mapping.end && !found; at += kChunk) {
      // Overlapping reads, so that a secret across two chunks is seen.
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uintptr_t>(mapping.end - at, chunk.size()));
      const ssize_t read = ::pread(memory, chunk.data(), wanted, static_cast<off_t>(at));
      // The signed cast lets a failed read, -1, count as too short.
      if (read < static_cast<ssize_t>(masked.size())) continue;
      const unsigned char first = masked[0] ^ kMemoryMask;
      // One past the last start where a whole match fits: 10 bytes read and 4 sought leave offsets
      // 0 to 6.
      const unsigned char* end = chunk.data() + read - masked.size() + 1;
      for (const unsigned char* p = chunk.data(); p < end; ++p) {
        p = static_cast<const unsigned char*>(
            std::memchr(p, first, static_cast<std::size_t>(end - p)));
        if (p == nullptr) break;
        if (Matches(p, masked)) {
          found = true;
          break;
        }
      }
    }
    if (found) break;
  }
  ::close(memory);
  return found;
}

}  // namespace qlm_test
