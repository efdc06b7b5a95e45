#include "os/process_arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "common/file_system.h"
#include "common/secure_wipe.h"

namespace os {
namespace {

// Fields 48 and 49 of /proc/<pid>/stat, counted from 1; the second field
// (the program name in parentheses) may hold blanks and parentheses itself.
constexpr int kArgStartField = 48;
constexpr int kFirstFieldAfterName = 3;

bool ReadAddresses(std::uintptr_t& start, std::uintptr_t& end) {
  std::string stat;
  if (!common::ReadRegularFile("/proc/self/stat", stat, common::FinalLink::kFollow).ok())
    return false;
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return false;
  std::string_view rest = std::string_view(stat).substr(nameEnd + 1);
  std::uintptr_t values[2] = {};
  int field = kFirstFieldAfterName - 1;
  std::size_t taken = 0;
  while (taken < 2 && !rest.empty()) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string_view word = rest.substr(0, rest.find(' '));
    rest.remove_prefix(word.size());
    if (++field < kArgStartField || word.empty()) continue;
    const auto [at, error] = std::from_chars(word.data(), word.data() + word.size(), values[taken]);
    if (error != std::errc() || at != word.data() + word.size()) return false;
    ++taken;
  }
  if (taken != 2 || values[0] == 0 || values[1] <= values[0]) return false;
  start = values[0];
  end = values[1];
  return true;
}

}  // namespace

std::span<char> ArgumentMemory() {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  if (!ReadAddresses(start, end)) return {};
  // The kernel's own record of where this process's arguments lie: memory
  // of this process, at the top of its stack.
  return {reinterpret_cast<char*>(start), static_cast<std::size_t>(end - start)};
}

bool EraseArgumentText(std::span<char> memory, std::string_view text, std::size_t keep) {
  if (text.empty() || keep > text.size()) return false;
  const auto found = std::search(memory.begin(), memory.end(), text.begin(), text.end());
  if (found == memory.end()) return false;
  common::WipeMemory(&*found + keep, text.size() - keep);
  return true;
}

}  // namespace os
