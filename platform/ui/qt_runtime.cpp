/*
 * Translates runtime calls into Qt's modal loops and Qt's answers back into DialogResult values. A
 * message request goes through IconOf and ButtonsOf into a QMessageBox, and the button pressed
 * comes back through ResultOf; a Dialog is run between its BeginModal and EndModal. Hiding a
 * dialog also ends exec(), so both loops treat its return as a possible pause and wait in
 * WaitUntilShownOrFinished before they go on.
 */
#include "ui/qt_runtime.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <string>

#include "common/str_conv.h"
#include "ui/dialog.h"
#include "ui/native_window.h"
#include "ui/standard_buttons.h"
#include "ui/window_hold.h"

namespace ui {
namespace {

// Separates the button set from the icon and topmost bits: 0x1202 (topmost, Yes/No, warning) masks
// to 0x200.
constexpr unsigned kButtonMask = kButtonsOkCancel | kButtonsYesNo;

int DefaultAnswer(unsigned style) {
  return (style & kButtonMask) == kButtonsYesNo ? kResultYes : kResultOk;
}

// The first match wins, so a style with several icon bits shows the gravest: 0x06 gives Critical.
QMessageBox::Icon IconOf(unsigned style) {
  if (style & kIconError) return QMessageBox::Critical;
  if (style & kIconWarning) return QMessageBox::Warning;
  if (style & kIconQuestion) return QMessageBox::Question;
  if (style & kIconInformation) return QMessageBox::Information;
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(unsigned style) {
  switch (style & kButtonMask) {
    case kButtonsOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case kButtonsYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

int ResultOf(int button, unsigned style) {
  switch (button) {
    case QMessageBox::Ok:
      return kResultOk;
    case QMessageBox::Cancel:
      return kResultCancel;
    case QMessageBox::Yes:
      return kResultYes;
    case QMessageBox::No:
      return kResultNo;
    default:
      // Closed without a button: the box's escape answer.
      return (style & kButtonMask) == kButtonsYesNo      ? kResultNo
             : (style & kButtonMask) == kButtonsOkCancel ? kResultCancel
                                                         : kResultOk;
  }
}

}  // namespace

int QtRuntime::ShowMessage(const MessageRequest& request) {
  const std::wstring caption = request.caption.empty() ? kApplicationTitle : request.caption;
  // The instance may be a plain QCoreApplication, which cannot show widgets, so the cast tests for
  // the widget application.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s: %s\n", CStrConv::unicode_2_utf8(caption).c_str(),
                 CStrConv::unicode_2_utf8(request.text).c_str());
    return DefaultAnswer(request.style);
  }
  QMessageBox box(IconOf(request.style), QString::fromStdWString(caption),
                  QString::fromStdWString(request.text), ButtonsOf(request.style),
                  ResolveWindow(request.owner));
  UseStringTableTexts(box);
  bool answered = false;
  // A button or Escape goes through done(), which emits finished; a plain hide() does not. The
  // flag thus tells an answer from a lock.
  QObject::connect(&box, &QDialog::finished, [&answered] { answered = true; });
  // Changing window flags hides a visible widget, so this has to come before exec().
  if (request.style & kTopmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setDefaultButton((request.style & kButtonMask) == kButtonsYesNo ? QMessageBox::Yes
                                                                      : QMessageBox::Ok);
  int button = box.exec();
  // Hidden with its owner while the client is locked: the same box comes
  // back at unlock and is still to be answered.
  while (!answered) {
    WaitUntilShownOrFinished(box);
    // Waiting also ends when the box finishes, and an answered box must not be shown again.
    if (!answered) button = box.exec();
  }
  return ResultOf(button, request.style);
}

int QtRuntime::RunModal(Dialog& dialog) {
  // A failed start returns here, so EndModal runs only after a BeginModal that succeeded.
  if (!dialog.BeginModal().ok()) return kResultFailed;
  // OnInitDialog may already have ended the run. A lock hides the window,
  // which ends exec(), or holds it off the screen; the run goes on until the
  // dialog itself ends.
  QPointer<QDialog> window = dialog.modalWindow();
  while (window && !dialog.IsEnded()) {
    // exec() shows the dialog, so a held window skips it and goes straight to the wait.
    if (!IsHeldHidden(window)) window->exec();
    // The window may have been deleted while exec() served events; this test must come before
    // *window is used.
    if (!window || dialog.IsEnded()) break;
    WaitUntilShownOrFinished(*window);
  }
  return dialog.EndModal();
}

std::optional<std::wstring> QtRuntime::ChooseFolder(const FolderRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s: no display to choose a folder on\n",
                 CStrConv::unicode_2_utf8(request.title).c_str());
    return std::nullopt;
  }
  const QString chosen = QFileDialog::getExistingDirectory(
      ResolveWindow(request.owner), QString::fromStdWString(request.title),
      QString::fromStdWString(request.startFolder), QFileDialog::ShowDirsOnly);
  // Qt reports a cancelled chooser as an empty string.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdWString();
}

}  // namespace ui
