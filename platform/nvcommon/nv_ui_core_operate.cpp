/*
 * Holds one lock flag and one unlock password for the process, and every operation works on that
 * shared state. A password must be set before UILockSystem succeeds, and unlocking keeps it, so
 * the next lock needs no new one. Forgetting it is possible only while unlocked.
 */
#include "nvcommon/nv_ui_core_operate.h"

#include <openssl/crypto.h>

#include <string>
#include <string_view>

#include "nvcommon/qlm_function.h"

namespace {

struct UICoreLock {
  bool locked = false;
  std::wstring password;

  ~UICoreLock() { Forget(); }
  void Forget() {
    // Clearing the string alone would leave its characters in memory; OPENSSL_cleanse overwrites
    // them in a way the optimizer doesn't remove.
    OPENSSL_cleanse(password.data(), password.size() * sizeof(wchar_t));
    password.clear();
  }
};

// The process's one lock state. A function-local object, so it exists from
// the first call and goes with the library.
UICoreLock& State() {
  static UICoreLock state;
  return state;
}

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == L'\0'; }

}  // namespace

int CNVUICoreOperate::UILockSystem() {
  UICoreLock& state = State();
  if (state.password.empty()) return kResultNoPassword;
  state.locked = true;
  return kResultOk;
}

int CNVUICoreOperate::UIUnlockSystem(const wchar_t* password) {
  UICoreLock& state = State();
  // Checked before the password, so any text, even null, gives success when nothing is locked.
  if (!state.locked) return kResultOk;
  if (IsEmpty(password) || state.password != std::wstring_view(password)) {
    return kResultWrongPassword;
  }
  state.locked = false;
  return kResultOk;
}

int CNVUICoreOperate::UIIsSystemLocked(int& locked) {
  // The || binds tighter than the ?:, so either lock gives 1.
  locked = State().locked || QLMFunction::IsServiceLock() ? 1 : 0;
  return kResultOk;
}

int CNVUICoreOperate::UIIsApplicationLocked(int& locked) {
  locked = State().locked ? 1 : 0;
  return kResultOk;
}

int CNVUICoreOperate::UIForgetUnlockPassword() {
  UICoreLock& state = State();
  // Without its password a locked state could no longer be unlocked through UIUnlockSystem.
  if (state.locked) return kResultWrongPassword;
  state.Forget();
  return kResultOk;
}

int CNVUICoreOperate::UISetUnlockPassword(const wchar_t* password) {
  if (IsEmpty(password)) return kResultWrongPassword;
  UICoreLock& state = State();
  // Wipe the old text before its buffer is reused or released.
  state.Forget();
  state.password = password;
  return kResultOk;
}
