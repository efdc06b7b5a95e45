// What was handed to the secure wipe. A test program that lists
// wipe_recorder.cpp among its sources gets this file's common::SecureWipe in
// place of the library's: it notes each text, then wipes it as the library
// does. The code under test links to it unchanged, so a test can tell that
// a typed password reached the wipe.
#pragma once

#include <string>
#include <string_view>

namespace qlm_test {

// Forgets what was noted so far.
void ForgetWipedTexts();
// Whether `text` (or its UTF-8 form) was handed to the wipe since the last
// ForgetWipedTexts.
bool WasWiped(std::wstring_view text);

}  // namespace qlm_test
