// Stand-ins for the lock service and the settings window, recording what the
// module's event handler asks of them in one shared journal.
#pragma once

#include <string>
#include <vector>

#include "qlm/system_lock.h"
#include "qlm/system_set.h"
#include "services/lock_service.h"
#include "services/settings_window_service.h"

namespace settings_test {

using Journal = std::vector<std::string>;

// One object plays both the service and the interface it publishes, so a call made through
// Published() lands in the same journal and counters.
class FakeLockService : public qlm_module::LockService, public qlm::IQLMSystemLock {
 public:
  // The journal is kept by reference and must outlive the fake. Giving both fakes the same journal
  // makes the order of calls across the two services visible.
  explicit FakeLockService(Journal& journal) : journal_(journal) {}

  qlm::IQLMSystemLock& Published() override { return *this; }
  void CloseUnlockWindow(CloseMode mode) override {
    journal_.push_back(mode == CloseMode::kSend ? "unlock window sent close"
                                                : "unlock window posted close");
  }

  void RegisterWindowToShow(NativeWindow) override {}
  // Counted apart from the journal, so this call leaves no entry in the recorded order.
  void ForgetUnlockPassword() override { ++forgotten; }

  int ShowLockDialog(NativeWindow) override { return -1; }
  int Lock() override { return 0; }
  int Unlock(const wchar_t*) override { return 0; }
  int ShowUnlockWindow() override { return 0; }
  int ShowUnlockDialog() override { return 0; }
  int ForceUnlock() override { return 0; }
  int IsSystemLocked() override { return 0; }
  int IsApplicationLocked() override { return 0; }
  // The journal receives the bare call name, while the text is copied into unlockPasswords for the
  // test to compare. The copy needs a non-null, terminated string.
  int SetUnlockPassword(const wchar_t* password) override {
    journal_.push_back("SetUnlockPassword");
    unlockPasswords.emplace_back(password);
    return 0;
  }
  int RegisterWindow(NativeWindow) override { return 0; }
  int UnregisterWindow(NativeWindow) override { return 0; }

  std::vector<std::wstring> unlockPasswords;
  int forgotten = 0;

 private:
  Journal& journal_;
};

// Built like the lock fake: the service and its published interface are one object writing to the
// shared journal.
class FakeSettingsWindow : public qlm_module::SettingsWindowService, public qlm::IQLMSystemSet {
 public:
  explicit FakeSettingsWindow(Journal& journal) : journal_(journal) {}

  qlm::IQLMSystemSet& Published() override { return *this; }
  void RefreshPages() override { journal_.push_back("RefreshPages"); }
  void PostSettingsReceived() override { journal_.push_back("PostSettingsReceived"); }
  void RefreshStatePage() override { journal_.push_back("RefreshStatePage"); }

  // Showing the window leaves no journal entry, in contrast to closing it.
  int ShowSettingsWnd(NativeWindow, int) override { return 1; }
  int CloseSettingsWnd() override {
    journal_.push_back("CloseSettingsWnd");
    return 1;
  }

 private:
  Journal& journal_;
};

}  // namespace settings_test
