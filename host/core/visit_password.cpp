#include "core/visit_password.h"

#include <random>

namespace host {

std::wstring NewVisitPassword() {
  // std::random_device reads the kernel's random source here (getrandom).
  std::random_device source;
  std::uniform_int_distribution<int> digit(0, 9);
  std::wstring password;
  for (std::size_t i = 0; i < kVisitPasswordDigits; ++i)
    password += static_cast<wchar_t>(L'0' + digit(source));
  return password;
}

}  // namespace host
