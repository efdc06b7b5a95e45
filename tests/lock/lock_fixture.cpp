/*
 * Sets up a lock service on a fake core and gives tests the steps they share. A test drives
 * `lock`, then reads what was announced from the events `core` recorded and what was hidden from
 * the widgets in `widgets`. The service already exists when UseUICoreMode writes the settings
 * file, so tests in that mode call it before they use the lock.
 */
#include "lock_fixture.h"

#include <QCoreApplication>

#include "nvcommon/nv_ui_core_operate.h"
#include "qlm/events.h"
#include "ui/native_window.h"

namespace lock_test {

LockFixture::LockFixture() {
  module.core = &core;
  lock = std::make_unique<CQLMSystemLock>(module);
}

LockFixture::~LockFixture() {
  // The service goes first, while the widgets registered with it still exist.
  lock.reset();
  widgets.clear();
  QCoreApplication::processEvents();
}

void LockFixture::UseUICoreMode() {
  environment.WriteDataFile("NVSetting.ini", "[NVSetting]\nQLMMode=3\n");
  // The UI core's state lasts for the process: bring it to unlocked through
  // its own operations.
  CNVUICoreOperate::UISetUnlockPassword(L"known state");
  // It must repeat the password set just above, or a lock left by an earlier test would stay.
  CNVUICoreOperate::UIUnlockSystem(L"known state");
}

std::vector<std::intptr_t> LockFixture::LockEvents() const {
  std::vector<std::intptr_t> states;
  for (const auto& event : core.EventsWithCode(qlm::kEventLockStateChanged)) {
    EXPECT_EQ(event.first, 0);
    EXPECT_EQ(event.flag, 1);
    states.push_back(event.second);
  }
  return states;
}

NativeWindow LockFixture::NewWindow(bool visible) {
  auto widget = std::make_unique<QWidget>();
  widget->setWindowTitle(QStringLiteral("registered"));
  if (visible) widget->show();
  const NativeWindow window = ui::WindowOf(widget.get());
  // The fixture owns the widget; the returned id is good while its entry stays here.
  widgets.push_back(std::move(widget));
  return window;
}

QWidget* LockFixture::Widget(NativeWindow window) const { return ui::ResolveWindow(window); }

bool LockFixture::Visible(NativeWindow window) const { return ui::IsWindowVisible(window); }

void LockFixture::LockWith(const wchar_t* password) {
  // A failed ASSERT leaves this helper, not the calling test.
  ASSERT_EQ(lock->SetUnlockPassword(password), 0);
  ASSERT_EQ(lock->Lock(), 0);
  ASSERT_EQ(lock->IsApplicationLocked(), 1);
}

}  // namespace lock_test
