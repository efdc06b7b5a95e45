// The host's main window, standing in for the client's: it shows whether the
// client is locked and who is logged in, and drives the lock service and the
// login state from its menu and buttons. The window registers itself with
// "systemlock_interface", so the lock hides it; when the lock takes effect
// (event 703) it offers the unlock window, and offers it again while the
// client stays locked with no window on screen.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <string>

#include "core/host_session.h"
#include "qlm/setting.h"
#include "qlm/system_lock.h"

class QAction;
class QLabel;
class QLayout;
class QMenu;

namespace host {

class MainWindow : public QMainWindow {
 public:
  // `session` is started and outlives the window.
  explicit MainWindow(HostSession& session, QWidget* parent = nullptr);

  // The menu's commands, also for the screenshot mode. Messages go through
  // ui::MessageBox.
  void LockClient();
  void ShowUnlockWindow();
  // Asks for the password, then ApplyUnlockPassword.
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
  bool IsLocked();
  void RefreshStatus();
  // While locked with no window on screen, offers the unlock window again
  // (a timer calls it while the client is locked).
  void OfferUnlockWhileNothingShows();
  // The status line, e.g. "Locked  ·  Logged in as 501@norvo.example/desktop".
  QString statusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The menu's commands that also get a button, besides the two kept as members.
  struct Commands {
    QAction* lock = nullptr;
    QAction* unlock = nullptr;
    QAction* logIn = nullptr;
    QAction* quit = nullptr;
  };
  Commands BuildMenu();
  QWidget* BuildStateBox(QWidget* parent);
  QLayout* BuildButtons(const Commands& commands, QWidget* parent);
  void BuildStatusBar();
  void FollowLockState();
  QAction* AddCommand(QMenu* menu, const QString& text, void (MainWindow::*command)());
  void OnLockStateChanged(bool locked);
  void Inform(const QString& text);

  HostSession& session_;
  bool moduleStopped_ = false;
  QLabel* lockState_ = nullptr;
  QLabel* userState_ = nullptr;
  QLabel* statusText_ = nullptr;
  QAction* setPassword_ = nullptr;
  QAction* logOut_ = nullptr;
  QTimer unlockOffer_;
};

}  // namespace host
