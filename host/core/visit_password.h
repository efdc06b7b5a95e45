// The random visit password the client's connection layer makes at each
// login and keeps in KSVisitRandomPassword, where the State page shows it.
#pragma once

#include <string>

namespace host {

inline constexpr std::size_t kVisitPasswordDigits = 8;

// kVisitPasswordDigits decimal digits from the system's random source.
std::wstring NewVisitPassword();

}  // namespace host
