// What the host's main window offers: its title and buttons, the commands
// that fit the lock and login state, quitting while locked, and its texts in
// the language of the string tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <sstream>

#include "commands/window_command.h"
#include "host/main_window_fixture.h"
#include "nvcommon/resource_strings.h"

namespace host_test {
namespace {

using ::testing::HasSubstr;

// Drives a live main window by its buttons, by keys and by the calls behind them, then reads back
// button states, recorded message boxes and the locked window. The fixture has started the session
// and shown the window before a test body runs. Locking and closing leave work in the event loop,
// so the helpers for them process it before they return. The last test does without the fixture:
// it runs the whole window command and ends it from a timer.
class MainWindowOffers : public MainWindowFixture {
 protected:
  // The window's buttons, in their order on screen.
  std::vector<QPushButton*> Buttons() {
    auto* grid = window->centralWidget()->findChild<QGridLayout*>();
    std::vector<QPushButton*> buttons;
    // Spacers and nested layouts answer null from widget(), and the cast passes null on, so they
    // are skipped; a window without a grid gives an empty list.
    for (int i = 0; grid != nullptr && i < grid->count(); ++i) {
      if (auto* button = qobject_cast<QPushButton*>(grid->itemAt(i)->widget()))
        buttons.push_back(button);
    }
    return buttons;
  }
  // Matches the translated text, not the key itself; nullptr when no button bears it.
  QPushButton* Button(const char* key) {
    const QString text = QString::fromStdWString(QLMFunction::GetDefineString(key));
    for (QPushButton* button : Buttons()) {
      if (button->text() == text) return button;
    }
    return nullptr;
  }
  void LockWithPassword() {
    std::wstring password = L"Secret1";
    // An ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(window->ApplyUnlockPassword(password));
    window->LockClient();
    qlm_test::ProcessPostedEvents();
    ASSERT_TRUE(window->IsLocked());
  }
  static void CloseShownDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible()) widget->close();
    }
    qlm_test::ProcessPostedEvents();
  }
};

TEST_F(MainWindowOffers, TitleNamesTheReferenceHostAndSettingsStandsBesideLock) {
  EXPECT_THAT(window->windowTitle().toStdString(), HasSubstr("reference host"));
  std::vector<QPushButton*> buttons = Buttons();
  // Guards the two index reads below.
  ASSERT_GE(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], Button("Host_Lock"));
  EXPECT_EQ(buttons[1], Button("Host_Settings"));
  ASSERT_NE(Button("Host_Quit"), nullptr);
}

TEST_F(MainWindowOffers, EnterOrReturnPressesTheFocusedButton) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    QPushButton* button = Button("Host_Log_Out");
    ASSERT_NE(button, nullptr);
    int pressed = 0;
    // The lambda refers to this round's counter, so it is disconnected before the counter goes out
    // of scope; the button lives on.
    const QMetaObject::Connection counting =
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    button->setFocus();
    QKeyEvent down(QEvent::KeyPress, key,
                   key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(button, &down);
    QObject::disconnect(counting);
    EXPECT_EQ(pressed, 1) << (key == Qt::Key_Enter ? "Enter" : "Return");
    qlm_test::ProcessPostedEvents();
    // The press logged the user out; logging in again gives the Enter round the same start as the
    // Return round.
    window->LogInAs(L"501");
    qlm_test::ProcessPostedEvents();
  }
}

TEST_F(MainWindowOffers, TheUnlockWindowIsOfferedOnlyWhileLocked) {
  QPushButton* unlock = Button("Host_Show_Unlock");
  ASSERT_NE(unlock, nullptr);
  EXPECT_FALSE(unlock->isEnabled());
  LockWithPassword();
  EXPECT_TRUE(unlock->isEnabled());
  EXPECT_FALSE(Button("Host_Lock")->isEnabled());
}

TEST_F(MainWindowOffers, AfterLogOutLockRefusesAndSaysWhy) {
  std::wstring password = L"Secret1";
  // With a password set, the missing user is the only reason left for the refusal.
  ASSERT_TRUE(window->ApplyUnlockPassword(password));
  window->LogOut();
  EXPECT_FALSE(Button("Host_Lock")->isEnabled());
  // Called directly, since the disabled button would swallow a click.
  window->LockClient();
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(window->IsLocked());
  ASSERT_EQ(runtime->messages().size(), 1u);
  EXPECT_EQ(runtime->messages()[0].text, QLMFunction::GetDefineString("Host_Lock_Needs_User"));
}

TEST_F(MainWindowOffers, OnceTheUnlockWindowIsCancelledTheUserCanQuitWhileLocked) {
  LockWithPassword();
  EXPECT_EQ(window->lockedWindow(), nullptr) << "the unlock window comes alone first";
  CloseShownDialogs();
  // With the unlock window closed and the main window hidden nothing shows, and this call then
  // brings up the locked window.
  window->OfferUnlockWhileNothingShows();
  QWidget* locked = window->lockedWindow();
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->isVisible());
  EXPECT_TRUE(window->IsLocked());
  EXPECT_FALSE(window->isVisible());

  auto* quit = locked->findChild<QPushButton*>(QStringLiteral("quit"));
  ASSERT_NE(quit, nullptr);
  quit->click();
  EXPECT_EQ(window->lockService(), nullptr) << "the module is shut down";
  EXPECT_FALSE(locked->isVisible());
}

TEST_F(MainWindowOffers, TheLockedWindowCanBringTheUnlockWindowBack) {
  LockWithPassword();
  CloseShownDialogs();
  window->OfferUnlockWhileNothingShows();
  // The offer brought the unlock window up again; it is closed so that the dialog counted below
  // can only come from the click.
  CloseShownDialogs();
  ASSERT_NE(window->lockedWindow(), nullptr);
  auto* unlock = window->lockedWindow()->findChild<QPushButton*>(QStringLiteral("unlock"));
  ASSERT_NE(unlock, nullptr);
  unlock->click();
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    shown += qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible();
  }
  EXPECT_EQ(shown, 1);
}

TEST_F(MainWindowOffers, TextsFollowTheLanguageOfTheSettings) {
  ASSERT_NE(session.settings(), nullptr);
  session.settings()->SetAppConfig(L"KSAppLanguage", L"zh_CN", 0);
  // The setting comes first because the new window has to be built under it; the old window is
  // destroyed only after the new one exists.
  window = std::make_unique<host::MainWindow>(session);
  const QString title = window->windowTitle();
  const QString menu = window->menuBar()->actions().value(0)->text();
  // English is put back before the checks; title and menu are already copies.
  session.settings()->SetAppConfig(L"KSAppLanguage", L"en", 0);
  nvcommon::SelectLanguage(&session.core());
  EXPECT_EQ(title.toStdString(), "Norvo 参考宿主");
  EXPECT_EQ(menu.toStdString(), "Norvo(&N)");
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// window prints the --events lines once Quit has ended it, the login's
// events among them, as the command-line commands do.
TEST(WindowCommandEvents, TheRunsEventsArePrintedAfterQuit) {
  qlm_test::TestEnvironment environment;
  qlm_test::EnsureApplication();
  for (const bool events : {true, false}) {
    SCOPED_TRACE(events ? "--events" : "without --events");
    std::vector<std::string> args = {"--user", "501", "window"};
    // Options stand before the command word, so the flag goes to the front.
    if (events) args.insert(args.begin(), "--events");
    const host::HostOptions options = OptionsFor(args);
    std::ostringstream out;
    std::ostringstream err;
    // Armed beforehand because ShowMainWindow returns only after Quit; the zero timer fires once
    // the event loop runs.
    QTimer::singleShot(0, qApp, [] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<host::MainWindow*>(widget)) window->Quit();
      }
    });
    EXPECT_EQ(host::ShowMainWindow(options, out, err), 0) << err.str();
    if (events) {
      EXPECT_THAT(out.str(), HasSubstr("event 702 KSVisitRandomPassword=***\n"));
    } else {
      EXPECT_EQ(out.str(), "");
    }
  }
}

}  // namespace
}  // namespace host_test
