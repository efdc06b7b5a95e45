// The C library's text-to-integer rule on wide text: leading blanks, an
// optional sign, decimal digits; no digits give 0. Out-of-range numbers are
// clamped instead of being undefined.
#pragma once

#include <climits>
#include <cwchar>
#include <string>

inline int TextToInt(const wchar_t* text) {
  if (text == nullptr) return 0;
  long value = std::wcstol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

inline int TextToInt(const std::wstring& text) { return TextToInt(text.c_str()); }
