// The edition modes the product configuration names (QLMMode), as
// QLMFunction::GetQLMMode and QueryQLMMode answer them.
#pragma once

namespace nvcommon {

inline constexpr int kEditionEnterprise = 0;
inline constexpr int kEditionPersonal = 1;
inline constexpr int kEditionMini = 2;
// The UI core holds the lock and the start-up flags.
inline constexpr int kEditionUICore = 3;
// The mini edition under its second brand.
inline constexpr int kEditionMiniRY = 21;

}  // namespace nvcommon
