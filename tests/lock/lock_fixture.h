// A lock service on a fake core in a private set of folders, and real
// top-level widgets to register with it.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "frame/module_context.h"
#include "lock/cqlm_system_lock.h"
#include "support/fake_core.h"
#include "support/test_environment.h"

namespace lock_test {

class LockFixture : public ::testing::Test {
 protected:
  LockFixture();
  ~LockFixture() override;

  // Edition mode 3: the UI core holds the lock.
  void UseUICoreMode();
  // The second argument of every 703 sent so far: 1 locked, 0 unlocked.
  std::vector<std::intptr_t> LockEvents() const;
  // A shown (or hidden) top-level window and its native id.
  NativeWindow NewWindow(bool visible);
  QWidget* Widget(NativeWindow window) const;
  bool Visible(NativeWindow window) const;
  // Locks with `password` held; fails the test when it does not lock.
  void LockWith(const wchar_t* password);

  qlm_test::TestEnvironment environment;
  qlm_test::FakeAppCore core;
  qlm_module::ModuleContext module;
  std::unique_ptr<CQLMSystemLock> lock;
  std::vector<std::unique_ptr<QWidget>> widgets;
};

}  // namespace lock_test
