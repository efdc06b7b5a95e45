#include "commands/window_command.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

#include "commands/settings_command.h"
#include "core/event_pump.h"
#include "core/exit_codes.h"
#include "core/host_session.h"
#include "window/gui_application.h"
#include "window/main_window.h"
#include "window/message_box_views.h"

namespace host {
namespace {

// Long enough for the display server to map and paint a new window.
constexpr int kSettleMs = 600;

// The session and the window of one run, on a QApplication that exists.
struct WindowRun {
  WindowRun(const HostOptions& options, std::ostream& err) : session(options, err) {
    DeliverThroughEventLoop(session.core().events(), &deliveries);
  }
  ~WindowRun() { Finish(); }
  // Closes the window and stops the session; the transcript is whole then.
  void Finish() {
    window.reset();
    session.Stop();
    session.core().events().SetWakeUp({});
  }
  int Start() {
    const int code = session.Start();
    if (code == kExitOk) window = std::make_unique<MainWindow>(session);
    return code;
  }

  HostSession session;
  // The context of the queued deliveries: going before the session, it takes
  // along any still posted, so none reaches a session that is gone.
  QObject deliveries;
  std::unique_ptr<MainWindow> window;
};

// Waits in a nested event loop rather than sleeping, because mapping, painting and queued events
// need the loop to run.
void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void CenterOnScreen(QWidget& widget) {
  if (QScreen* screen = widget.screen()) {
    // The frame includes the title bar, so the window is centred as the user sees it: a 400x300
    // frame in a 1920x1080 area at 0,0 moves to 760,390.
    QRect frame = widget.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget.move(frame.topLeft());
  }
}

// The module's unlock window: the one dialog on screen.
QWidget* ShownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && qobject_cast<QDialog*>(widget) != nullptr) return widget;
  }
  return nullptr;
}

// The picture of `target` after the window was shown; null when it is missing.
QPixmap Capture(const HostOptions& options, MainWindow& window, HostSession& session) {
  const std::string& target = options.screenshot;
  if (target == "main-unlocked") return window.grab();
  if (IsMessageBoxView(target)) return CaptureMessageBoxView(target, window, session);
  if (IsSettingsView(target)) return CaptureSettingsView(target, options.page, window);
  // Taken before locking, while the window is still in its place; main-locked needs the area
  // afterwards.
  const QRect area = window.frameGeometry();
  qlm::IQLMSystemLock* lock = window.lockService();
  if (lock == nullptr) return {};
  // Only in memory: the stored settings stay as they are.
  lock->SetUnlockPassword(L"screenshot");
  // A refused lock gives a null picture, which the caller reports as nothing to capture.
  if (lock->Lock() != 0) return {};
  Settle(kSettleMs);
  if (target == "unlock-dialog") {
    // Relies on the wait above: the dialog has to be visible by now to be found.
    QWidget* dialog = ShownDialog();
    return dialog != nullptr ? dialog->grab() : QPixmap();
  }
  // main-locked: where the window was, the unlock window alone remains.
  QScreen* screen = window.screen();
  // Grabs the screen itself, since window.grab() would render the main window even when it is
  // hidden.
  return screen != nullptr ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           : QPixmap();
}

}  // namespace

int RunWindowCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                     std::ostream& err) {
  const auto application = OpenGuiApplication(argc, argv, "window", err);
  if (application == nullptr) return kExitFailure;
  return ShowMainWindow(options, out, err);
}

int ShowMainWindow(const HostOptions& options, std::ostream& out, std::ostream& err) {
  WindowRun run(options, err);
  int code = run.Start();
  if (code == kExitOk) {
    CenterOnScreen(*run.window);
    run.window->show();
    QApplication::exec();
  }
  run.Finish();
  if (options.events) run.session.transcript().PrintTo(out);
  return code;
}

int RunScreenshotCommand(const HostOptions& options, int& argc, char** argv, std::ostream& err) {
  const auto application = OpenGuiApplication(argc, argv, "screenshot", err);
  if (application == nullptr) return kExitFailure;
  WindowRun run(options, err);
  if (const int code = run.Start(); code != kExitOk) return code;
  MainWindow& window = *run.window;
  window.show();
  CenterOnScreen(window);
  Settle(kSettleMs);
  const QPixmap picture = Capture(options, window, run.session);
  if (picture.isNull()) {
    err << "qlm-host: nothing to capture for " << options.screenshot;
    if (options.page >= 0) err << " --page " << options.page << " (no such page in this sheet)";
    err << '\n';
    return kExitFailure;
  }
  if (!picture.save(QString::fromStdString(options.outputPath), "PNG")) {
    err << "qlm-host: cannot write " << options.outputPath << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace host
