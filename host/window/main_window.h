// The host's main window, standing in for the client's: it shows whether the
// client is locked and who is logged in, and drives the lock service, the
// settings window and the login state from its menu and buttons. The window
// registers itself with "systemlock_interface", so the lock hides it; when
// the lock takes effect (event 703) it offers the unlock window, and while
// the client stays locked with no window on screen it offers the unlock
// window again beside a small locked window that can also quit. Its texts
// come from the string tables.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "core/host_session.h"
#include "qlm/setting.h"
#include "qlm/system_lock.h"
#include "qlm/system_set.h"
#include "window/locked_window.h"

class QAction;
class QLabel;
class QLayout;
class QMenu;

namespace host {

class MainWindow : public QMainWindow {
 public:
  // `session` is started and outlives the window.
  explicit MainWindow(HostSession& session, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The menu's commands, also for the screenshot mode. Messages go through
  // ui::MessageBox.
  void LockClient();
  void ShowUnlockWindow();
  // Asks for the password twice (UnlockPasswordDialog), then
  // ApplyUnlockPassword.
  void SetUnlockPassword();
  // Hands `password` to the lock service and stores it as KSUnlockPassword;
  // wipes it afterwards. False when no user is logged in or the store refused.
  bool ApplyUnlockPassword(std::wstring& password);
  // Asks for a user id, then LogInAs.
  void LogIn();
  // "501" stands for 501@norvo.example/desktop. False for an unusable id.
  bool LogInAs(const std::wstring& uid);
  void LogOut();
  // Opens the module's settings sheet, modal to this window.
  void OpenSettings();
  // The settings sheet at page `page` (-1: the sheet's own choice).
  void OpenSettingsAt(int page);
  // Logs out, sends the quit event, shuts the module down and ends the loop.
  void Quit();

  // The lock service while the module runs, else nullptr.
  qlm::IQLMSystemLock* lockService();
  // The settings service while the module runs, else nullptr.
  qlm::IQLMSetting* settingService();
  // The settings window service while the module runs, else nullptr.
  qlm::IQLMSystemSet* settingsWindowService();
  bool IsLocked();
  void RefreshStatus();
  // While locked with no window on screen, offers the unlock window again,
  // with the locked window (a timer calls it while the client is locked).
  void OfferUnlockWhileNothingShows();
  // The locked window while it exists, else nullptr.
  QWidget* lockedWindow() const;
  // The status line, e.g. "Locked  ·  Logged in as 501@norvo.example/desktop".
  QString statusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The menu's commands; each also has a button.
  struct Commands {
    QAction* lock = nullptr;
    QAction* settings = nullptr;
    QAction* unlock = nullptr;
    QAction* setPassword = nullptr;
    QAction* logIn = nullptr;
    QAction* logOut = nullptr;
    QAction* quit = nullptr;
  };
  void BuildMenu();
  QWidget* BuildStateBox(QWidget* parent);
  QLayout* BuildButtons(QWidget* parent);
  void BuildStatusBar();
  void FollowLockState();
  QAction* AddCommand(QMenu* menu, const QString& text, void (MainWindow::*command)());
  void OnLockStateChanged(bool locked);
  void ShowLockedWindow();
  void HideLockedWindow();
  void Inform(const QString& text);

  HostSession& session_;
  bool moduleStopped_ = false;
  QLabel* lockState_ = nullptr;
  QLabel* userState_ = nullptr;
  QLabel* statusText_ = nullptr;
  Commands commands_;
  QTimer unlockOffer_;
  std::unique_ptr<LockedWindow> lockedWindow_;
};

}  // namespace host
