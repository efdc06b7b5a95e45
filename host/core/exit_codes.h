#pragma once

namespace host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command could not be carried out
inline constexpr int kExitUsage = 2;    // the command line is wrong

}  // namespace host
