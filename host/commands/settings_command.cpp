#include "commands/settings_command.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "commands/proxy_command.h"
#include "core/event_pump.h"
#include "core/exit_codes.h"
#include "core/host_session.h"
#include "nvcommon/nv_dialog.h"
#include "nvcommon/resource_strings.h"
#include "qlm/services.h"
#include "qlm/system_lock.h"
#include "qlm/system_set.h"
#include "ui/property_sheet.h"
#include "ui/runtime.h"
#include "window/gui_application.h"
#include "window/main_window.h"

namespace host {
namespace {

// Long enough for the display server to map and paint a new window.
constexpr int kSettleMs = 600;
constexpr int kRetryMs = 200;
constexpr int kTries = 25;
// The settings password dialog's template; only the module's pages open
// the dialog itself, so the view shows the template as the dialog does.
constexpr int kSettingPasswordTemplate = 157;

// Runs `open` (a modal run) and, from inside its loop, grabs the modal
// window once it is painted and closes it. `page` (0 and up): the picture
// is of that page of the sheet or none, never of the page the sheet fell
// back to.
QPixmap CaptureModal(const std::function<void()>& open, int page = -1) {
  QPixmap picture;
  int tries = 0;
  QTimer poll;
  poll.setInterval(kRetryMs);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    if (shown == nullptr && ++tries < kTries) return;
    poll.stop();
    if (shown != nullptr) {
      auto* tabs = shown->findChild<QTabWidget*>();
      if (page < 0 || (tabs != nullptr && tabs->currentIndex() == page)) picture = shown->grab();
      shown->close();
    }
  });
  QTimer::singleShot(kSettleMs, &poll, qOverload<>(&QTimer::start));
  open();
  poll.stop();
  return picture;
}

// A dialog that a button of a sheet page opens.
struct SheetView {
  std::string_view name;
  int page;            // in the sheet's list of edition mode 0
  const char* button;  // the button that opens the dialog
};

constexpr SheetView kSheetViews[] = {
    {"black-list-dialog", 1, "id_1071"},
    {"white-list-dialog", 1, "id_1072"},
    {"contact-picker", 1, "id_1042"},
};

const SheetView* FindSheetView(const std::string& target) {
  for (const SheetView& view : kSheetViews) {
    if (view.name == target) return &view;
  }
  return nullptr;
}

// Runs `open` (the sheet's modal run); from inside its loop clicks `button`
// of the sheet and grabs the dialog it opens once painted, then closes both.
// The dialog's loop runs inside the click, where the timer that clicked
// cannot fire again, so a second timer grabs.
QPixmap CaptureOpenedFromSheet(const std::function<void()>& open, const char* button) {
  QPixmap picture;
  QWidget* sheet = nullptr;
  int tries = 0;
  QTimer grab;
  grab.setInterval(kRetryMs);
  QObject::connect(&grab, &QTimer::timeout, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    if ((shown == nullptr || shown == sheet) && ++tries < kTries) return;
    grab.stop();
    if (shown != nullptr && shown != sheet) {
      picture = shown->grab();
      shown->close();
    }
  });
  QTimer click;
  click.setInterval(kRetryMs);
  QObject::connect(&click, &QTimer::timeout, [&] {
    sheet = QApplication::activeModalWidget();
    if (sheet == nullptr && ++tries < kTries) return;
    click.stop();
    if (sheet == nullptr) return;
    auto* opener = sheet->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (opener != nullptr && opener->isEnabled()) {
      tries = 0;
      QTimer::singleShot(kSettleMs, &grab, qOverload<>(&QTimer::start));
      opener->click();  // returns when the dialog has closed
    }
    grab.stop();
    sheet->close();
  });
  QTimer::singleShot(kSettleMs, &click, qOverload<>(&QTimer::start));
  open();
  click.stop();
  grab.stop();
  return picture;
}

// Runs `open` (the sheet's modal run); from inside its loop shows every page
// in turn, as a user clicking through the tabs, then grabs the whole screen
// (where the sheet stands and whether its buttons are on it) and closes.
QPixmap CaptureScreenAfterEveryPage(const std::function<void()>& open) {
  QPixmap picture;
  int tries = 0;
  int shown = 0;
  QTimer step;
  step.setInterval(kRetryMs);
  QObject::connect(&step, &QTimer::timeout, [&] {
    QWidget* sheet = QApplication::activeModalWidget();
    if (sheet == nullptr) {
      if (++tries >= kTries) step.stop();
      return;
    }
    auto* tabs = sheet->findChild<QTabWidget*>();
    if (tabs != nullptr && ++shown < tabs->count()) {
      tabs->setCurrentIndex(shown);
      return;
    }
    step.stop();
    if (QScreen* screen = sheet->screen()) picture = screen->grabWindow(0);
    sheet->close();
  });
  QTimer::singleShot(kSettleMs, &step, qOverload<>(&QTimer::start));
  open();
  step.stop();
  return picture;
}

QPixmap CaptureTemplate(int templateId, NativeWindow owner) {
  CNVDialog preview(templateId, owner);
  if (!preview.Create(true).ok()) return {};
  QPixmap picture;
  QTimer::singleShot(kSettleMs, [&] { picture = preview.widget()->grab(); });
  QEventLoop settle;
  QTimer::singleShot(kSettleMs + kRetryMs, &settle, &QEventLoop::quit);
  settle.exec();
  return picture;
}

// The desktop's runtime, except that a sheet asked to open at a page it does
// not have is not shown at all (it would open at its last page instead,
// which the caller did not ask for).
class StartPageCheck final : public ui::Runtime {
 public:
  StartPageCheck(ui::Runtime& shown, int page) : shown_(shown), page_(page) {}

  int ShowMessage(const ui::MessageRequest& request) override {
    return shown_.ShowMessage(request);
  }
  std::optional<std::wstring> ChooseFolder(const ui::FolderRequest& request) override {
    return shown_.ChooseFolder(request);
  }
  int RunModal(ui::Dialog& dialog) override {
    const auto* sheet = dynamic_cast<const ui::PropertySheet*>(&dialog);
    if (sheet != nullptr && page_ >= sheet->GetPageCount()) {
      pageCount_ = sheet->GetPageCount();
      return ui::kResultCancel;
    }
    return shown_.RunModal(dialog);
  }

  bool missingPage() const { return pageCount_.has_value(); }
  int pageCount() const { return pageCount_.value_or(0); }

 private:
  ui::Runtime& shown_;
  const int page_;
  std::optional<int> pageCount_;
};

}  // namespace

int RunSettingsCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                       std::ostream& err) {
  const auto application = OpenGuiApplication(argc, argv, "settings", err);
  if (application == nullptr) return kExitFailure;
  return ShowSettings(options, out, err);
}

int ShowSettings(const HostOptions& options, std::ostream& out, std::ostream& err) {
  int code = kExitOk;
  {
    HostSession session(options, err);
    // Goes first, and takes along any delivery still posted (window_command.cpp).
    QObject deliveries;
    DeliverThroughEventLoop(session.core().events(), &deliveries);
    code = session.Start();
    if (code == kExitOk) {
      nvcommon::SelectLanguage(&session.core());
      auto* settings = session.core().Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);
      auto check = std::make_unique<StartPageCheck>(ui::CurrentRuntime(), options.page);
      const StartPageCheck& pages = *check;
      ui::InstallRuntime(std::move(check));
      const int shown = settings != nullptr ? settings->ShowSettingsWnd(0, options.page) : 0;
      if (pages.missingPage()) {
        err << "qlm-host: settings: there is no page " << options.page << ": this sheet has "
            << (pages.pageCount() == 1 ? std::string("page 0 only")
                                       : "pages 0 to " + std::to_string(pages.pageCount() - 1))
            << '\n';
        code = kExitUsage;
      } else if (shown != 1) {
        err << "qlm-host: the settings window did not open\n";
        code = kExitFailure;
      }
      ui::InstallRuntime(nullptr);
    }
    session.Stop();
    session.core().events().SetWakeUp({});
    if (options.events) session.transcript().PrintTo(out);
  }
  return code;
}

bool IsSettingsView(const std::string& target) {
  return target == "settings-sheet" || target == "settings-on-screen" ||
         target == "lock-reply-dialog" || target == "setting-password-dialog" ||
         target == "proxy-auth-dialog" || FindSheetView(target) != nullptr;
}

QPixmap CaptureSettingsView(const std::string& target, int page, MainWindow& window) {
  const auto owner = static_cast<NativeWindow>(window.winId());
  if (target == "settings-sheet") return CaptureModal([&] { window.OpenSettingsAt(page); }, page);
  if (target == "settings-on-screen") {
    // As the settings command opens it: no owner, the sheet's own start page.
    auto* settings = window.settingsWindowService();
    if (settings == nullptr) return {};
    window.hide();
    return CaptureScreenAfterEveryPage([&] { settings->ShowSettingsWnd(0, -1); });
  }
  if (target == "proxy-auth-dialog") {
    // The store's proxy query, for the proxy the stored settings and the
    // desktop name; its credentials dialog opens when that proxy asks.
    qlm::IQLMSetting* settings = window.settingService();
    if (settings == nullptr) return {};
    std::ostringstream answer;
    return CaptureModal([&] { PrintProxyInfo(*settings, DefaultProxyTarget(), answer); });
  }
  if (const SheetView* view = FindSheetView(target)) {
    return CaptureOpenedFromSheet([&] { window.OpenSettingsAt(view->page); }, view->button);
  }
  if (target == "lock-reply-dialog") {
    qlm::IQLMSystemLock* lock = window.lockService();
    if (lock == nullptr) return {};
    return CaptureModal([&] { lock->ShowLockDialog(owner); });
  }
  return CaptureTemplate(kSettingPasswordTemplate, owner);
}

}  // namespace host
