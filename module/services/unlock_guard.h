// Guessing a lock password at the keyboard costs time: after five wrong
// passwords in a row, each further try waits 1 s, 2 s, 4 s and so on, at
// most 30 s, counted from the last wrong one. A right password clears the
// count. The unlock password (unlock window, unlock dialog, the contract's
// Unlock) and the settings password (settings unlock) count apart.
#pragma once

#include <chrono>

namespace qlm_module {

enum class UnlockSecret { kUnlockPassword, kSettingsPassword };

class UnlockGuard {
 public:
  // How long the next try of `secret` must wait; zero when it is heard now.
  virtual std::chrono::milliseconds WaitBeforeTry(UnlockSecret secret) = 0;
  // A try that was heard: a wrong one counts, a right one clears the count.
  virtual void CountTry(UnlockSecret secret, bool right) = 0;

 protected:
  ~UnlockGuard() = default;
};

}  // namespace qlm_module
