// What was handed to the secure wipe. A test program that lists
// wipe_recorder.cpp among its sources gets this file's common::SecureWipe
// and common::WipeMemory in place of the library's: they note each text,
// then wipe it as the library does. The code under test links to it unchanged, so a test can tell
// that a typed password reached the wipe.
#pragma once

#include <string>
#include <string_view>

namespace qlm_test {

// Forgets what was noted so far.
void ForgetWipedTexts();
// Whether `text` (as UTF-32, UTF-8 or UTF-16) was handed to the wipe since the last
// ForgetWipedTexts.
bool WasWiped(std::wstring_view text);

}  // namespace qlm_test
