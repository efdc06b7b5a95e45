/*
 * Shows the client's lock and login state and turns menu items and buttons into calls on the
 * session and the module's services. The buttons trigger the menu's own QAction objects, and
 * RefreshStatus recomputes the labels and enabled states from the session and the lock service.
 * Lock changes arrive through a core observer, cross into the window's event loop and end in
 * OnLockStateChanged, which offers the unlock window and keeps a timer running while the client is
 * locked. Services are looked up when needed, and once Quit has stopped the session,
 * moduleStopped_ makes the lookups here return nullptr.
 */
#include "window/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cli/user_id.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/resource_strings.h"
#include "qlm/events.h"
#include "qlm/services.h"
#include "qlm/system_lock.h"
#include "qlm/system_set.h"
#include "ui/runtime.h"
#include "window/host_text.h"
#include "window/unlock_password_dialog.h"

namespace host {
namespace {

// After the unlock window is cancelled, up to about 1.5 seconds can pass before a tick brings up
// the locked window.
constexpr int kUnlockOfferIntervalMs = 1500;
constexpr int kButtonColumns = 4;

QString FromWide(const std::wstring& text) { return QString::fromStdWString(text); }

// A minimized window counts as not shown, so minimizing the last one lets the next tick offer the
// unlock window again.
bool AnyWindowShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && !widget->isMinimized()) return true;
  }
  return false;
}

}  // namespace

MainWindow::MainWindow(HostSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
  // The language is chosen before the first HostText call, because the title, menu and button
  // texts are fetched once during construction.
  nvcommon::SelectLanguage(&session_.core());
  setWindowTitle(HostText("Host_Window_Title"));
  // Must run before BuildButtons, which takes its texts and connections from the actions stored in
  // commands_.
  BuildMenu();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(12);
  layout->addWidget(BuildStateBox(central));
  layout->addLayout(BuildButtons(central));
  setCentralWidget(central);
  BuildStatusBar();
  // The size hint is asked for after the central widget and status bar exist, so the height takes
  // them into account.
  resize(640, sizeHint().height());

  unlockOffer_.setInterval(kUnlockOfferIntervalMs);
  connect(&unlockOffer_, &QTimer::timeout, this, &MainWindow::OfferUnlockWhileNothingShows);
  FollowLockState();
  // winId() creates the native window if there is none yet, so the lock service gets a real handle
  // even before the window is first shown.
  if (qlm::IQLMSystemLock* service = lockService()) {
    service->RegisterWindow(static_cast<NativeWindow>(winId()));
  }
  // Comes last because it writes to the labels and actions made above; the enabled states reach
  // the buttons through the connections made in BuildButtons.
  RefreshStatus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu() {
  QMenu* menu = menuBar()->addMenu(HostText("Host_Menu"));
  commands_.lock = AddCommand(menu, HostText("Host_Lock"), &MainWindow::LockClient);
  commands_.unlock = AddCommand(menu, HostText("Host_Show_Unlock"), &MainWindow::ShowUnlockWindow);
  commands_.setPassword =
      AddCommand(menu, HostText("Host_Set_Unlock_Pwd"), &MainWindow::SetUnlockPassword);
  menu->addSeparator();
  commands_.logIn = AddCommand(menu, HostText("Host_Log_In"), &MainWindow::LogIn);
  commands_.logOut = AddCommand(menu, HostText("Host_Log_Out"), &MainWindow::LogOut);
  menu->addSeparator();
  commands_.settings = AddCommand(menu, HostText("Host_Settings"), &MainWindow::OpenSettings);
  menu->addSeparator();
  commands_.quit = AddCommand(menu, HostText("Host_Quit"), &MainWindow::Quit);
  commands_.lock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  commands_.quit->setShortcut(QKeySequence::Quit);
}

QWidget* MainWindow::BuildStateBox(QWidget* parent) {
  auto* stateBox = new QGroupBox(HostText("Host_Client_Group"), parent);
  auto* stateGrid = new QGridLayout(stateBox);
  stateGrid->setHorizontalSpacing(16);
  stateGrid->addWidget(new QLabel(HostText("Host_Lock_Label"), stateBox), 0, 0);
  lockState_ = new QLabel(stateBox);
  QFont strong = lockState_->font();
  strong.setBold(true);
  lockState_->setFont(strong);
  stateGrid->addWidget(lockState_, 0, 1);
  stateGrid->addWidget(new QLabel(HostText("Host_User_Label"), stateBox), 1, 0);
  userState_ = new QLabel(stateBox);
  userState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stateGrid->addWidget(userState_, 1, 1);
  stateGrid->setColumnStretch(1, 1);
  return stateBox;
}

// One button per command, in the menu's words, enabled while its command is;
// Settings stands beside Lock.
QLayout* MainWindow::BuildButtons(QWidget* parent) {
  auto* buttons = new QGridLayout();
  buttons->setSpacing(8);
  // Seven actions in rows of four: lock, settings, unlock and set-password fill row 0; log-in,
  // log-out and quit start row 1. For example logIn has index 4, giving row 4 / 4 = 1 and column 4
  // % 4 = 0.
  const QAction* shown[] = {commands_.lock,        commands_.settings, commands_.unlock,
                            commands_.setPassword, commands_.logIn,    commands_.logOut,
                            commands_.quit};
  int index = 0;
  for (const QAction* command : shown) {
    auto* button = new QPushButton(command->text(), parent);
    // Enter and Return press the focused button, as in a dialog (outside
    // one a button takes only Space by default).
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
    // changed() also fires for other properties, but just the enabled state is copied. The button
    // is the context object, so the connection ends with it.
    connect(command, &QAction::changed, button,
            [button, command] { button->setEnabled(command->isEnabled()); });
    buttons->addWidget(button, index / kButtonColumns, index % kButtonColumns);
    ++index;
  }
  return buttons;
}

void MainWindow::BuildStatusBar() {
  statusText_ = new QLabel(this);
  statusText_->setContentsMargins(12, 0, 12, 0);
  statusBar()->addWidget(statusText_, 1);
  statusBar()->setSizeGripEnabled(false);
}

// The observer sees the module's events as they are sent; the window acts on
// them from its own event loop, and never after it is gone.
void MainWindow::FollowLockState() {
  // HostCore has no call to remove an observer, so this one can outlive the window; the QPointer
  // turns null when the window is destroyed.
  QPointer<MainWindow> self(this);
  session_.core().AddEventObserver([self](const QueuedEvent& event) {
    if (event.code != qlm::kEventLockStateChanged || self.isNull()) return;
    const bool locked = event.second != 0;
    // Queued, so nothing in the window runs inside the module's NotifyEvent call. The flag is
    // captured by value because `event` is just a reference for the duration of the observer call.
    // A second argument of 1 gives locked = true, and 0 gives false.
    QMetaObject::invokeMethod(
        self.data(), [self, locked] { self->OnLockStateChanged(locked); }, Qt::QueuedConnection);
  });
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, void (MainWindow::*command)()) {
  QAction* action = menu->addAction(text);
  connect(action, &QAction::triggered, this, command);
  return action;
}

// Looked up afresh on each call and not kept, so callers must be ready for nullptr, both after
// Quit and when the service is not registered.
qlm::IQLMSystemLock* MainWindow::lockService() {
  if (moduleStopped_) return nullptr;
  return session_.core().Find<qlm::IQLMSystemLock>(qlm::kServiceSystemLock);
}

qlm::IQLMSetting* MainWindow::settingService() {
  if (moduleStopped_) return nullptr;
  return session_.settings();
}

qlm::IQLMSystemSet* MainWindow::settingsWindowService() {
  if (moduleStopped_) return nullptr;
  return session_.core().Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);
}

// Without a lock service the client counts as unlocked.
bool MainWindow::IsLocked() {
  qlm::IQLMSystemLock* service = lockService();
  return service != nullptr && service->IsApplicationLocked() != 0;
}

void MainWindow::RefreshStatus() {
  const bool locked = IsLocked();
  const QString lockText = HostText(locked ? "Host_Locked" : "Host_Unlocked");
  lockState_->setText(lockText);
  // Both conditions are needed: the next line dereferences the optional identity.
  const bool loggedIn = session_.loggedIn() && session_.identity();
  const QString user = loggedIn ? FromWide(session_.identity()->uid) : HostText("Host_Nobody");
  userState_->setText(loggedIn ? user : HostText("Host_Not_Logged_In"));
  statusText_->setText(lockText + QStringLiteral("  \u00b7  ") +
                       (loggedIn ? HostText("Host_Logged_In_As").replace(QStringLiteral("%s"), user)
                                 : HostText("Host_Not_Logged_In")));
  // With a user logged in and the client locked, lock goes off while unlock, setPassword and
  // logOut are on. Unlock does not depend on a login, so a locked client can be unlocked with
  // nobody logged in. logIn and quit are not touched here; LogIn and Quit test moduleStopped_
  // themselves.
  const bool running = !moduleStopped_;
  commands_.lock->setEnabled(running && loggedIn && !locked);
  commands_.unlock->setEnabled(running && locked);
  commands_.setPassword->setEnabled(running && loggedIn);
  commands_.logOut->setEnabled(running && loggedIn);
  commands_.settings->setEnabled(running);
}

void MainWindow::LockClient() {
  qlm::IQLMSystemLock* service = lockService();
  if (service == nullptr) return;
  // The lock service may still hold the unlock password of a user who has
  // logged out; nobody logged in has none to lock with.
  if (!session_.loggedIn()) {
    Inform(HostText("Host_Lock_Needs_User"));
    return;
  }
  // The labels are not refreshed here; OnLockStateChanged does that when the lock event arrives.
  if (service->Lock() == qlm::kLockNoPassword) {
    Inform(FromWide(QLMFunction::GetDefineString("Notify_No_Unlock_Password")));
  }
}

// Does nothing while the client is unlocked, so the timer, the event handler and the locked window
// can call it without asking first.
void MainWindow::ShowUnlockWindow() {
  qlm::IQLMSystemLock* service = lockService();
  if (service == nullptr || !IsLocked()) return;
  if (service->ShowUnlockWindow() == -1) Inform(HostText("Host_Unlock_Window_Failed"));
  RefreshStatus();
}

void MainWindow::SetUnlockPassword() {
  // The order matters: after Quit lockService() gives nullptr, and the session's settings are then
  // not asked for.
  if (lockService() == nullptr || session_.settings() == nullptr || !session_.loggedIn()) {
    Inform(HostText("Host_Log_In_First"));
    return;
  }
  UnlockPasswordDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  std::wstring password = dialog.TakePassword();
  if (!ApplyUnlockPassword(password)) Inform(HostText("Host_Unlock_Pwd_Not_Stored"));
}

// Empties `password` on success and on failure alike, so the caller cannot try again with the same
// string. Returns true when the settings service accepted it.
bool MainWindow::ApplyUnlockPassword(std::wstring& password) {
  qlm::IQLMSystemLock* service = lockService();
  qlm::IQLMSetting* settings = session_.settings();
  bool stored = false;
  // Stored first: a password the store refused must not lock the client.
  if (service != nullptr && settings != nullptr && session_.loggedIn()) {
    // A result of 0 means the value was stored; any other leaves the lock service with the
    // password it had.
    stored = settings->SetUserConfig(L"KSUnlockPassword", password.c_str(), 0) == 0;
    if (stored) service->SetUnlockPassword(password.c_str());
  }
  std::fill(password.begin(), password.end(), L'\0');
  password.clear();
  return stored;
}

void MainWindow::LogIn() {
  if (moduleStopped_) return;
  QInputDialog ask(this);
  ask.setWindowTitle(HostText("Host_Log_In_Caption"));
  ask.setLabelText(HostText("Host_Log_In_Label"));
  ask.setTextValue(QStringLiteral("501"));
  ask.setOkButtonText(HostText("Btn_OK"));
  ask.setCancelButtonText(HostText("Btn_Cancel"));
  // Input of blanks alone is treated like Cancel: it trims to an empty string and nothing happens.
  if (ask.exec() != QDialog::Accepted || ask.textValue().trimmed().isEmpty()) return;
  LogInAs(ask.textValue().trimmed().toStdWString());
}

bool MainWindow::LogInAs(const std::wstring& uid) {
  if (moduleStopped_) return false;
  HostIdentity identity;
  identity.uid = FullUserId(uid);
  const std::wstring shortUid = QLMFunction::GetShortUID(identity.uid);
  // A rejected id returns before the session is touched, so a user who is logged in stays logged
  // in.
  if (std::string problem = CheckShortUserId(shortUid); !problem.empty()) {
    Inform(QString::fromStdString(problem));
    return false;
  }
  identity.nick = shortUid;
  session_.LogIn(std::move(identity));
  RefreshStatus();
  return true;
}

void MainWindow::LogOut() {
  if (moduleStopped_) return;
  session_.LogOut();
  RefreshStatus();
}

void MainWindow::OpenSettings() { OpenSettingsAt(-1); }

void MainWindow::OpenSettingsAt(int page) {
  if (moduleStopped_) return;
  if (auto* settings = session_.core().Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet)) {
    settings->ShowSettingsWnd(static_cast<NativeWindow>(winId()), page);
  }
  RefreshStatus();
}

// Can be entered more than once, for instance from the menu and then from closeEvent;
// moduleStopped_ keeps the session from being stopped again. The timer is stopped first so that no
// tick asks the lock service during the shutdown.
void MainWindow::Quit() {
  HideLockedWindow();
  if (!moduleStopped_) {
    unlockOffer_.stop();
    session_.Stop();
    moduleStopped_ = true;
  }
  QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Hidden by the lock is not closed; the close box means quit.
  Quit();
  event->accept();
}

void MainWindow::OnLockStateChanged(bool locked) {
  // The call was queued, so it can arrive after Quit has stopped the module.
  if (moduleStopped_) return;
  RefreshStatus();
  if (locked) {
    ShowUnlockWindow();
    // If the client has been unlocked by the time this starts the timer, the first tick finds
    // IsLocked() false and stops it again.
    unlockOffer_.start();
  } else {
    unlockOffer_.stop();
    HideLockedWindow();
  }
}

void MainWindow::OfferUnlockWhileNothingShows() {
  if (!IsLocked()) {
    unlockOffer_.stop();
    HideLockedWindow();
    return;
  }
  // The locked window counts too: while it is on screen the ticks end here, and the unlock window
  // returns when the user asks for it there.
  if (AnyWindowShown()) return;
  // The unlock window was cancelled: from the locked window the user may
  // also quit instead.
  ShowLockedWindow();
  ShowUnlockWindow();
}

void MainWindow::ShowLockedWindow() {
  if (!lockedWindow_) {
    // Created at the first need and then reused. The callbacks capture `this`, which is valid
    // because the main window owns the locked window.
    lockedWindow_ =
        std::make_unique<LockedWindow>([this] { ShowUnlockWindow(); }, [this] { Quit(); });
  }
  lockedWindow_->show();
}

void MainWindow::HideLockedWindow() {
  // Hidden and not destroyed, because Quit may be running from a callback of this very window.
  if (lockedWindow_) lockedWindow_->hide();
}

// Gives nullptr until the locked window has been needed once; after that the pointer stays set
// even while the window is hidden.
QWidget* MainWindow::lockedWindow() const { return lockedWindow_.get(); }

void MainWindow::Inform(const QString& text) {
  // A hidden main window, as while the client is locked, is not used as owner; the message box
  // then gets 0.
  const NativeWindow owner = isVisible() ? static_cast<NativeWindow>(winId()) : 0;
  ui::MessageBox(owner, text.toStdWString(), std::wstring(), ui::kIconInformation | ui::kButtonsOk);
}

QString MainWindow::statusText() const { return statusText_->text(); }

}  // namespace host
