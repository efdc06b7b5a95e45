// The process's argument memory: the bytes the kernel shows to every local
// user as /proc/<pid>/cmdline (and ps shows), the arguments one after the
// other, each ending with NUL. A secret handed over on the command line is
// erased there once read, so that it is not left for anyone to see.
#pragma once

#include <span>
#include <string_view>

namespace os {

// The argument memory of this process, from the arg_start and arg_end
// fields of /proc/self/stat; empty when they cannot be read.
std::span<char> ArgumentMemory();

// Overwrites with NULs the first occurrence of `text` in `memory`, keeping
// its first `keep` bytes. False when `text` is not there.
bool EraseArgumentText(std::span<char> memory, std::string_view text, std::size_t keep);

}  // namespace os
