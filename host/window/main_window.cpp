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
#include "qlm/system_set.h"
#include "ui/runtime.h"

namespace host {
namespace {

constexpr int kNoUnlockPassword = -101;
constexpr int kUnlockOfferIntervalMs = 1500;

QString FromWide(const std::wstring& text) { return QString::fromStdWString(text); }

bool AnyWindowShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && !widget->isMinimized()) return true;
  }
  return false;
}

// Overwrites a typed secret before its buffer goes back to the allocator.
void Wipe(QString& text) {
  text.fill(QChar(u'\0'));
  text.clear();
}

}  // namespace

MainWindow::MainWindow(HostSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
  setWindowTitle(QStringLiteral("Norvo"));
  const Commands commands = BuildMenu();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(12);
  layout->addWidget(BuildStateBox(central));
  layout->addLayout(BuildButtons(commands, central));
  setCentralWidget(central);
  BuildStatusBar();
  resize(560, sizeHint().height());

  unlockOffer_.setInterval(kUnlockOfferIntervalMs);
  connect(&unlockOffer_, &QTimer::timeout, this, &MainWindow::OfferUnlockWhileNothingShows);
  FollowLockState();
  if (qlm::IQLMSystemLock* service = lockService()) {
    service->RegisterWindow(static_cast<NativeWindow>(winId()));
  }
  RefreshStatus();
}

MainWindow::Commands MainWindow::BuildMenu() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral("&Norvo"));
  Commands commands;
  commands.lock = AddCommand(menu, QStringLiteral("&Lock"), &MainWindow::LockClient);
  commands.unlock =
      AddCommand(menu, QStringLiteral("Show &unlock window"), &MainWindow::ShowUnlockWindow);
  setPassword_ =
      AddCommand(menu, QStringLiteral("Set unlock &password..."), &MainWindow::SetUnlockPassword);
  menu->addSeparator();
  commands.logIn = AddCommand(menu, QStringLiteral("Log &in..."), &MainWindow::LogIn);
  logOut_ = AddCommand(menu, QStringLiteral("Log &out"), &MainWindow::LogOut);
  menu->addSeparator();
  AddCommand(menu, QStringLiteral("&Settings..."), &MainWindow::OpenSettings);
  menu->addSeparator();
  commands.quit = AddCommand(menu, QStringLiteral("&Quit"), &MainWindow::Quit);
  commands.lock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  commands.quit->setShortcut(QKeySequence::Quit);
  return commands;
}

QWidget* MainWindow::BuildStateBox(QWidget* parent) {
  auto* stateBox = new QGroupBox(QStringLiteral("Client"), parent);
  auto* stateGrid = new QGridLayout(stateBox);
  stateGrid->setHorizontalSpacing(16);
  stateGrid->addWidget(new QLabel(QStringLiteral("Lock:"), stateBox), 0, 0);
  lockState_ = new QLabel(stateBox);
  QFont strong = lockState_->font();
  strong.setBold(true);
  lockState_->setFont(strong);
  stateGrid->addWidget(lockState_, 0, 1);
  stateGrid->addWidget(new QLabel(QStringLiteral("User:"), stateBox), 1, 0);
  userState_ = new QLabel(stateBox);
  userState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stateGrid->addWidget(userState_, 1, 1);
  stateGrid->setColumnStretch(1, 1);
  return stateBox;
}

// One button per command, enabled while its command is.
QLayout* MainWindow::BuildButtons(const Commands& commands, QWidget* parent) {
  auto* buttons = new QGridLayout();
  buttons->setSpacing(8);
  const QAction* shown[] = {commands.lock,  commands.unlock, setPassword_,
                            commands.logIn, logOut_,         commands.quit};
  int index = 0;
  for (const QAction* command : shown) {
    auto* button = new QPushButton(command->text().remove(u'&'), parent);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
    connect(command, &QAction::changed, button,
            [button, command] { button->setEnabled(command->isEnabled()); });
    buttons->addWidget(button, index / 3, index % 3);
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
  QPointer<MainWindow> self(this);
  session_.core().AddEventObserver([self](const QueuedEvent& event) {
    if (event.code != qlm::kEventLockStateChanged || self.isNull()) return;
    const bool locked = event.second != 0;
    QMetaObject::invokeMethod(
        self.data(), [self, locked] { self->OnLockStateChanged(locked); }, Qt::QueuedConnection);
  });
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, void (MainWindow::*command)()) {
  QAction* action = menu->addAction(text);
  connect(action, &QAction::triggered, this, command);
  return action;
}

qlm::IQLMSystemLock* MainWindow::lockService() {
  if (moduleStopped_) return nullptr;
  return session_.core().Find<qlm::IQLMSystemLock>(qlm::kServiceSystemLock);
}

bool MainWindow::IsLocked() {
  qlm::IQLMSystemLock* service = lockService();
  return service != nullptr && service->IsApplicationLocked() != 0;
}

void MainWindow::RefreshStatus() {
  const bool locked = IsLocked();
  lockState_->setText(locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked"));
  const bool loggedIn = session_.loggedIn() && session_.identity();
  const QString user = loggedIn ? FromWide(session_.identity()->uid) : QStringLiteral("nobody");
  userState_->setText(loggedIn ? user : QStringLiteral("Not logged in"));
  statusText_->setText(
      (locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked")) +
      QStringLiteral("  \u00b7  ") +
      (loggedIn ? QStringLiteral("Logged in as ") + user : QStringLiteral("Not logged in")));
  setPassword_->setEnabled(loggedIn && !moduleStopped_);
  logOut_->setEnabled(loggedIn && !moduleStopped_);
}

void MainWindow::LockClient() {
  qlm::IQLMSystemLock* service = lockService();
  if (service == nullptr) return;
  if (service->Lock() == kNoUnlockPassword) {
    Inform(FromWide(QLMFunction::GetDefineString("Notify_No_Unlock_Password")));
  }
}

void MainWindow::ShowUnlockWindow() {
  qlm::IQLMSystemLock* service = lockService();
  if (service == nullptr) return;
  if (service->ShowUnlockWindow() == -1) {
    Inform(QStringLiteral("The unlock window could not be created."));
  }
  RefreshStatus();
}

void MainWindow::SetUnlockPassword() {
  if (lockService() == nullptr || session_.settings() == nullptr || !session_.loggedIn()) {
    Inform(QStringLiteral("Log in first: the unlock password belongs to the logged-in user."));
    return;
  }
  bool accepted = false;
  QString typed = QInputDialog::getText(this, QStringLiteral("Set unlock password"),
                                        QStringLiteral("New unlock password (empty: none):"),
                                        QLineEdit::Password, QString(), &accepted);
  if (!accepted) return;
  std::wstring password = typed.toStdWString();
  Wipe(typed);
  if (!ApplyUnlockPassword(password)) {
    Inform(QStringLiteral("The unlock password could not be stored."));
  }
}

bool MainWindow::ApplyUnlockPassword(std::wstring& password) {
  qlm::IQLMSystemLock* service = lockService();
  qlm::IQLMSetting* settings = session_.settings();
  bool stored = false;
  if (service != nullptr && settings != nullptr && session_.loggedIn()) {
    service->SetUnlockPassword(password.c_str());
    stored = settings->SetUserConfig(L"KSUnlockPassword", password.c_str(), 0) == 0;
  }
  std::fill(password.begin(), password.end(), L'\0');
  password.clear();
  return stored;
}

void MainWindow::LogIn() {
  if (moduleStopped_) return;
  bool accepted = false;
  const QString typed =
      QInputDialog::getText(this, QStringLiteral("Log in"),
                            QStringLiteral("User id (501 stands for 501@norvo.example/desktop):"),
                            QLineEdit::Normal, QStringLiteral("501"), &accepted);
  if (!accepted || typed.trimmed().isEmpty()) return;
  LogInAs(typed.trimmed().toStdWString());
}

bool MainWindow::LogInAs(const std::wstring& uid) {
  if (moduleStopped_) return false;
  HostIdentity identity;
  identity.uid = FullUserId(uid);
  const std::wstring shortUid = QLMFunction::GetShortUID(identity.uid);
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

void MainWindow::Quit() {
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
  if (moduleStopped_) return;
  RefreshStatus();
  if (locked) {
    ShowUnlockWindow();
    unlockOffer_.start();
  } else {
    unlockOffer_.stop();
  }
}

void MainWindow::OfferUnlockWhileNothingShows() {
  if (!IsLocked()) {
    unlockOffer_.stop();
    return;
  }
  if (!AnyWindowShown()) ShowUnlockWindow();
}

void MainWindow::Inform(const QString& text) {
  const NativeWindow owner = isVisible() ? static_cast<NativeWindow>(winId()) : 0;
  ui::MessageBox(owner, text.toStdWString(), std::wstring(), ui::kIconInformation | ui::kButtonsOk);
}

QString MainWindow::statusText() const { return statusText_->text(); }

}  // namespace host
