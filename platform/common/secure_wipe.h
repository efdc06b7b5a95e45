// Passwords in memory: cleared before their buffers are released, so a
// later allocation or a core dump does not reveal them, and compared in a
// time that does not depend on where they differ.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Overwrites the whole capacity of `text`, then empties it.
void SecureWipe(std::wstring& text);
void SecureWipe(std::string& text);

// Whether `a` and `b` are equal; for texts of one length, the time taken does
// not tell how many leading characters match.
bool ConstantTimeEquals(std::wstring_view a, std::wstring_view b);

// Overwrites `size` bytes at `data` with NULs.
void SecureWipe(char* data, std::size_t size);

}  // namespace common
