// The lock service of the built plug-in, reached as a host reaches it: dlopen,
// Dll_Startup, "systemlock_interface", host events and Dll_Shutdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <string>
#include <vector>

#include "qlm/qlm.h"
#include "support/fake_core.h"
#include "support/loaded_module.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "unlock_windows.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

int UnlockWindowCount() { return static_cast<int>(lock_test::UnlockWindows().size()); }

class LockModuleTest : public ::testing::Test {
 protected:
  // The data service has to be in the core before Startup, when the module may ask for it. The
  // cast fixes the pointer to the interface type.
  LockModuleTest() { core.Provide(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(&data)); }
  ~LockModuleTest() override {
    // From here on `lock` and `setting` point into an unloaded module and must not be used.
    module.Unload();
    // Nothing the module posted may reach code that is gone.
    qlm_test::ProcessPostedEvents();
  }

  // Loads the module, then fetches both services from the core, where the module published them. A
  // failed ASSERT ends only Start, so the test body would go on with null pointers.
  void Start() {
    ASSERT_EQ(module.Startup(&core), 0) << module.error();
    void* place = nullptr;
    ASSERT_EQ(core.GetInterface(qlm::kServiceSystemLock, &place), 0);
    lock = static_cast<qlm::IQLMSystemLock*>(place);
    ASSERT_EQ(core.GetInterface(qlm::kServiceSetting, &place), 0);
    setting = static_cast<qlm::IQLMSetting*>(place);
  }
  void Stop() { EXPECT_EQ(module.Shutdown(), 0); }
  // A login whose stored unlock password reaches the lock service.
  void LoginWithUnlockPassword(const wchar_t* password) {
    // The password is stored after this first login, which makes the user current. The service
    // picks it up at the second login event below, so both are needed.
    core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
    ASSERT_EQ(setting->SetUserConfig(L"KSUnlockPassword", password, 0), 0);
    core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  }
  std::vector<std::intptr_t> LockEvents() const {
    std::vector<std::intptr_t> states;
    for (const auto& event : core.EventsWithCode(qlm::kEventLockStateChanged))
      states.push_back(event.second);
    return states;
  }

  qlm_test::TestEnvironment environment;
  qlm_test::FakeAppCore core;
  qlm_test::FakeDataCore data;
  // Declared after `core` and `data`, so it is destroyed before the fakes it was started with.
  qlm_test::LoadedModule module;
  qlm::IQLMSystemLock* lock = nullptr;
  qlm::IQLMSetting* setting = nullptr;
};

TEST_F(LockModuleTest, TheLockServiceIsPublishedAndTakesItsPasswordAtLogin) {
  Start();
  // No login has supplied a password yet, and -101 is the answer to a lock without one.
  EXPECT_EQ(lock->Lock(), -101);
  LoginWithUnlockPassword(L"Secret");
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->IsSystemLocked(), 1);
  EXPECT_EQ(lock->Unlock(L"secret"), -1);
  EXPECT_EQ(lock->Unlock(L"Secret"), 0);
  EXPECT_THAT(LockEvents(), ElementsAre(1, 0));
}

// The lock's password is the logged-in user's: the next user, or nobody,
// cannot be locked or unlocked with it. In edition mode 3 the UI core holds
// it, and an empty password alone would not replace it.
class LockUserChangeTest : public LockModuleTest, public ::testing::WithParamInterface<int> {};

TEST_P(LockUserChangeTest, ThePreviousUsersPasswordGoesAtTheNextLoginAndAtLogout) {
  // The mode has to be on disk before Start loads the module.
  environment.WriteDataFile("NVSetting.ini",
                            "[NVSetting]\nQLMMode=" + std::to_string(GetParam()) + "\n");
  Start();
  LoginWithUnlockPassword(L"SecretA");
  EXPECT_EQ(lock->Lock(), 0);
  EXPECT_EQ(lock->Unlock(L"SecretA"), 0);

  // The event itself does not change between users; the new uid is what makes this login someone
  // else's. Nothing was stored for 502, so SecretA has to be gone.
  data.uid = L"502@norvo.example/desktop";
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  EXPECT_EQ(lock->Lock(), -101) << "502 has no unlock password";
  EXPECT_EQ(lock->IsApplicationLocked(), 0);

  LoginWithUnlockPassword(L"SecretB");
  // SecretB was valid until this event, so the -101 below comes from the logout and not from a
  // missing password.
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedOut);
  EXPECT_EQ(lock->Lock(), -101) << "nobody is logged in";
  Stop();
}

// Mode 0 stands for the service's own lock. The suffixes become Mode0 and Mode3, as test names
// take no punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, LockUserChangeTest, ::testing::Values(0, 3),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST_F(LockModuleTest, TheSameServiceAfterASecondStartup) {
  Start();
  qlm::IQLMSystemLock* first = lock;
  // No Stop in between: a repeated Startup must succeed and leave pointers the host already holds
  // valid.
  Start();
  EXPECT_EQ(lock, first);
}

TEST_F(LockModuleTest, HostEventsCloseTheUnlockWindow) {
  Start();
  LoginWithUnlockPassword(L"Secret");
  ASSERT_EQ(lock->Lock(), 0);
  struct Case {
    const char* name;
    int code;
    std::intptr_t first;
    bool closedAtOnce;
  };
  // Logout has to stay last: it takes the password away, and without one ShowUnlockWindow unlocks
  // and opens nothing. Traced by window count after Send and after the posted events: desktop
  // switch 0 and 0, quit 1 and 0, logout 1 and 0.
  for (const Case& c : {Case{"desktop switch", qlm::kEventPreSetDesktop, 0, true},
                        Case{"quit", qlm::kEventQuit, 0, false},
                        Case{"logout", qlm::kEventLoginState, qlm::kLoginStateLoggedOut, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lock->ShowUnlockWindow(), 0);
    qlm_test::ProcessPostedEvents();
    ASSERT_EQ(UnlockWindowCount(), 1);
    core.Send(c.code, c.first);
    EXPECT_EQ(UnlockWindowCount(), c.closedAtOnce ? 0 : 1);
    qlm_test::ProcessPostedEvents();
    EXPECT_EQ(UnlockWindowCount(), 0);
    // Closing the window is not unlocking. The next round also relies on this, since it opens its
    // window on the same lock.
    EXPECT_EQ(lock->IsApplicationLocked(), 1);
  }
}

TEST_F(LockModuleTest, ShutdownWithAnOpenUnlockWindowLeavesNothingBehind) {
  Start();
  LoginWithUnlockPassword(L"Secret");
  ASSERT_EQ(lock->Lock(), 0);
  ASSERT_EQ(lock->ShowUnlockWindow(), 0);
  // The window is still open and its events have not run. Unload must take it down itself, because
  // later events would call into code that is no longer mapped. The destructor calls Unload again,
  // so a second call has to be harmless.
  module.Unload();
  qlm_test::ProcessPostedEvents();
  EXPECT_EQ(UnlockWindowCount(), 0);
}

}  // namespace
