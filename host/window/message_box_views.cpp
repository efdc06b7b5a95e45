/*
 * Drives a table of named views, each pairing a way to open a dialog with an action that should
 * raise a message box. A poll timer runs beside the dialog, even inside a modal dialog's own event
 * loop: it triggers the action once, lets the box settle, grabs it from the screen, then rejects
 * the dialogs still visible. The timer must therefore be running before the dialog opens, and the
 * capture returns only after the final clean-up has run.
 */
#include "window/message_box_views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "core/host_session.h"
#include "qlm/services.h"
#include "qlm/setting.h"
#include "qlm/system_lock.h"
#include "window/main_window.h"

namespace host {
namespace {

// Long enough for the display server to map and paint a new window.
constexpr int kSettleMs = 600;
constexpr int kPollMs = 100;
constexpr int kGiveUpMs = 8000;

// kLockDialogLongPassword: the lock dialog over an unlock password stored
// longer than the rule allows (its field takes no more than 32 characters).
enum class Opens {
  kLockDialog,
  kLockDialogLongPassword,
  kUnlockWindow,
  kSettingsUnlock,
  kSettingsSheet
};

struct View {
  std::string_view name;
  Opens opens;
  // Brings the box up from the dialog (or the sheet) on screen.
  std::function<void(QWidget& dialog)> act;
};

// Null when the dialog has no child with that object name, e.g. "id_1066" for 1066. Type and Click
// then do nothing, so a missing control shows up as a view that times out with a null picture.
QWidget* Control(QWidget& dialog, int id) {
  return dialog.findChild<QWidget*>(QStringLiteral("id_%1").arg(id));
}

void Type(QWidget& dialog, int id, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(Control(dialog, id))) line->setText(text);
}

// click() runs the button's handlers before it returns, so a handler that shows a modal box holds
// this call until the box is closed.
void Click(QWidget& dialog, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id))) button->click();
}

// Captures by value, because the returned function is kept in the static table long after these
// arguments are gone.
std::function<void(QWidget&)> TypeThenOk(int field, QString text) {
  return [field, text](QWidget& dialog) {
    Type(dialog, field, text);
    Click(dialog, 1);
  };
}

constexpr int kLockPassword = 1066;
constexpr int kUnlockPassword = 30002;
constexpr int kLockAtStart = 1031;
constexpr int kNickname = 1033;

// Built once and never changed, so pointers into it, such as those Find returns, stay valid in
// queued calls.
const std::vector<View>& Views() {
  static const std::vector<View> views = {
      {"lock-reply-message-needed", Opens::kLockDialog, TypeThenOk(kLockPassword, {})},
      {"lock-reply-message-short", Opens::kLockDialog, TypeThenOk(kLockPassword, "abc")},
      {"lock-reply-message-long", Opens::kLockDialogLongPassword,
       [](QWidget& dialog) { Click(dialog, 1); }},
      {"unlock-message-empty", Opens::kUnlockWindow, TypeThenOk(kUnlockPassword, {})},
      {"unlock-message-wrong", Opens::kUnlockWindow, TypeThenOk(kUnlockPassword, "wrong")},
      {"setting-unlock-message-empty", Opens::kSettingsUnlock, TypeThenOk(kUnlockPassword, {})},
      {"setting-unlock-message-wrong", Opens::kSettingsUnlock,
       TypeThenOk(kUnlockPassword, "wrong")},
      {"general-message-no-unlock-password", Opens::kSettingsSheet,
       [](QWidget& sheet) { Click(sheet, kLockAtStart); }},
      {"general-message-nickname-long", Opens::kSettingsSheet,
       TypeThenOk(kNickname, QString(31, 'n'))},
  };
  return views;
}

const View* Find(const std::string& name) {
  const auto& views = Views();
  const auto found =
      std::find_if(views.begin(), views.end(), [&](const View& v) { return v.name == name; });
  return found != views.end() ? &*found : nullptr;
}

QMessageBox* ShownMessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
      return box;
  }
  return nullptr;
}

// The module's dialog that the view acts on: the modal one, else the one
// dialog on screen (the modeless unlock window).
QWidget* ShownDialog() {
  // A QMessageBox is a QDialog too, so the caller looks for a message box first.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && qobject_cast<QDialog*>(widget) != nullptr) return widget;
  }
  return nullptr;
}

void CloseDialogs() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Takes every visible top-level dialog, not only the one the view opened; reject() also ends
    // the loop of a modal one.
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
      dialog->reject();
  }
}

QPixmap FromScreen(const QWidget& widget) {
  QScreen* screen = widget.screen();
  if (screen == nullptr) return {};
  const QRect frame = widget.frameGeometry();
  // Window id 0 means the screen itself, so the picture includes the window frame and anything
  // lying over the box.
  return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

// Only in memory or in the run's own folders: the views run on throw-away
// settings.
void Open(Opens opens, MainWindow& window, HostSession& session) {
  qlm::IQLMSystemLock* lock = window.lockService();
  switch (opens) {
    case Opens::kLockDialogLongPassword:
      // 33 characters is one more than the field accepts, so this password can only get there
      // through the store.
      if (qlm::IQLMSetting* store = session.settings())
        store->SetUserConfig(L"KSUnlockPassword", std::wstring(33, L'x').c_str(), 0);
      [[fallthrough]];
    case Opens::kLockDialog:
      if (lock != nullptr) lock->ShowLockDialog(static_cast<NativeWindow>(window.winId()));
      return;
    case Opens::kUnlockWindow:
      // Opens no window itself: the view relies on the unlock window following the lock. The
      // password must be held first, as Lock() answers kLockNoPassword without one.
      if (lock != nullptr && lock->SetUnlockPassword(L"screenshot") == 0) lock->Lock();
      return;
    case Opens::kSettingsUnlock:
      if (qlm::IQLMSetting* store = session.settings()) {
        store->SetUserConfig(L"KSSettingUnlockPwd", L"screenshot", 0);
        store->SetUserConfig(L"KSSettingLock", L"1", 0);
      }
      window.OpenSettings();
      return;
    case Opens::kSettingsSheet:
      window.OpenSettings();
      return;
  }
}

}  // namespace

const std::vector<std::string_view>& MessageBoxViews() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    // Names come from the table itself, so a view added there is listed here too.
    for (const View& view : Views()) all.push_back(view.name);
    return all;
  }();
  return names;
}

bool IsMessageBoxView(const std::string& target) { return Find(target) != nullptr; }

QPixmap CaptureMessageBoxView(const std::string& target, MainWindow& window, HostSession& session) {
  const View* view = Find(target);
  if (view == nullptr) return {};
  QPixmap picture;
  bool acted = false;
  bool closed = false;
  int waited = 0;
  int boxShownFor = 0;
  QTimer poll;
  poll.setInterval(kPollMs);
  const auto finish = [&] {
    // Stopped first so that no further tick can act or capture during the clean-up delay.
    poll.stop();
    // Later: the box's own loop is still running under this call.
    QTimer::singleShot(kPollMs, [&closed] {
      CloseDialogs();
      closed = true;
    });
  };
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Counts ticks, not clock time, so the limits stretch when the event loop is held up.
    waited += kPollMs;
    if (QMessageBox* box = ShownMessageBox()) {
      boxShownFor += kPollMs;
      // The sixth tick with a box takes the picture (6 x 100 ms). Returning here also skips the
      // give-up check, so a box first seen at 7900 is still captured at 8400.
      if (boxShownFor < kSettleMs) return;
      picture = FromScreen(*box);
      box->close();
      finish();
      return;
    }
    // Stays open to later ticks until a dialog is found, then acts just once.
    if (!acted && waited >= kSettleMs) {
      if (QWidget* dialog = ShownDialog(); dialog != nullptr && dialog != &window) {
        acted = true;
        // Queued: the box runs its own loop, which this timer must not wait on.
        QTimer::singleShot(0, dialog, [view, dialog] { view->act(*dialog); });
      }
    }
    // Also ends a view whose dialog never opened; the picture is then null.
    if (waited >= kGiveUpMs) finish();
  });
  // Must come before Open, which may not return until a modal dialog ends, and only this timer
  // ends it.
  poll.start();
  Open(view->opens, window, session);
  // A modal view has ended by now; a modeless one still runs.
  while (!closed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return picture;
}

}  // namespace host
