#include "ui/dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include "ui/data_exchange.h"
#include "ui/dialog_window.h"
#include "ui/edit.h"
#include "ui/link_accessibility.h"
#include "ui/link_label_focus.h"
#include "ui/link_text.h"
#include "ui/native_window.h"
#include "ui/window_hold.h"

namespace ui {

// The dialog's side of its widgets: the context of every connection and
// posted command, and the focus watcher. Deleting it cuts them all, so
// nothing reaches a dialog whose window is gone.
class DialogLink : public QObject {
 public:
  explicit DialogLink(Dialog& dialog) : dialog_(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* widget = qobject_cast<QWidget*>(watched))
        dialog_.Dispatch(dialog_.focusGained_, ControlIdOf(widget));
    }
    // False lets the widget process the event as usual. No member is read after the handler, which
    // may have deleted the dialog and this link.
    return false;
  }

 private:
  Dialog& dialog_;
};

namespace {

// The toolkit's inner parts of a compound control are not controls.
bool IsInnerPart(const QWidget* widget, const QWidget* root) {
  // Qt gives its own helper widgets names with this prefix, such as a scroll area's viewport.
  if (widget->objectName().startsWith(QLatin1String("qt_"))) return true;
  // The walk stops below the root, so the root's own class never counts. A spin box's line edit is
  // found here through its parent.
  for (const QWidget* up = widget->parentWidget(); up != nullptr && up != root;
       up = up->parentWidget()) {
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QAbstractScrollArea*>(up))
      return true;
  }
  return false;
}

}  // namespace

Dialog::Dialog(int templateId, NativeWindow parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
  // Virtual hooks no longer reach the derived dialog here: drop the window
  // without OnDestroy.
  QWidget* root = root_.data();
  link_.reset();
  if (root != nullptr) {
    // DialogWindow does not declare Q_OBJECT, so qobject_cast cannot be used for it. Without an
    // owner, it falls back to QDialog's own accept and reject.
    if (auto* window = dynamic_cast<DialogWindow*>(root)) window->SetOwner(nullptr);
    MarkDestroyed(root);
    delete root;
  }
}

common::Status Dialog::Create(bool show) {
  common::Status status = CreateWithin(ResolveWindow(parent_));
  // Held off the screen while the client is locked: shown at unlock.
  if (status.ok() && show && root_ && !IsHeldHidden(root_)) root_->show();
  return status;
}

int Dialog::DoModal() { return CurrentRuntime().RunModal(*this); }

common::Status Dialog::BeginModal() {
  // Set before the window is built, so a teardown inside one of the hooks does not delete a dialog
  // that releases itself.
  inModal_ = true;
  common::Status status = CreateWithin(ResolveWindow(parent_));
  if (!status.ok()) inModal_ = false;
  return status;
}

QDialog* Dialog::modalWindow() const { return qobject_cast<QDialog*>(root_.data()); }

int Dialog::EndModal() {
  // The window may already be gone by now. inModal_ is still true during this call, which keeps
  // the object alive so that result_ can be read below.
  if (root_) TearDown(Removal::kNow);
  inModal_ = false;
  return result_;
}

common::Status Dialog::CreateWithin(QWidget* parentWidget) {
  if (root_) return common::Status::InvalidArgument("the dialog already has a window");
  LoadedTemplate built = BuildWindow(parentWidget);
  if (!built.status.ok()) return built.status;
  ended_ = false;
  // The default answer: a window that goes away without EndDialog counts as cancelled.
  result_ = kResultCancel;
  // From here the raw pointer is this dialog's to delete, as the failure path below does.
  QWidget* root = built.root.release();
  if (root->isWindow()) {
    // Closing one of the module's windows must never end the host.
    root->setAttribute(Qt::WA_QuitOnClose, false);
    // A caption set earlier replaces the template's. A page inside another widget has no title bar
    // and skips this.
    if (caption_) root->setWindowTitle(QString::fromStdWString(*caption_));
  }
  // Connected before the hooks run, so they can look up controls and post commands.
  Attach(root);
  windowId_ = WindowOf(root);

  common::Status created = OnCreate();
  if (!created.ok()) {
    // Dropped first, so deleting the root does not reach TearDown. OnDestroy does not run for a
    // window whose OnCreate failed.
    link_.reset();
    root_ = nullptr;
    windowId_ = 0;
    MarkDestroyed(root);
    delete root;
    return created;
  }
  // OnInitDialog may have destroyed the window, hence the second test of root_.
  if (OnInitDialog() && root_) PlaceInitialFocus();
  return common::Status::Ok();
}

LoadedTemplate Dialog::BuildWindow(QWidget* parentWidget) {
  return LoadTemplate(templateId_, TemplateRole::kDialog, parentWidget);
}

void Dialog::Attach(QWidget* root) {
  root_ = root;
  link_ = std::make_unique<DialogLink>(*this);
  QObject* link = link_.get();
  if (auto* window = dynamic_cast<DialogWindow*>(root)) window->SetOwner(this);

  const auto command = [this](int id) { return [this, id] { SendCommand(id); }; };
  const auto notify = [this](std::map<int, Handler>& handlers, int id) {
    return [this, &handlers, id] { Dispatch(handlers, id); };
  };
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    const int id = ControlIdOf(widget);
    if (id == 0) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(button, &QAbstractButton::clicked, link, command(id));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (IsLinkText(label->text())) {
        // The dialog decides what a click opens.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        MarkLinkOnTabFocus(label);
        AnnounceAsLink(label);
      }
      QObject::connect(label, &QLabel::linkActivated, link, command(id));
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      QObject::connect(line, &QLineEdit::textChanged, link, notify(textChanged_, id));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
      QObject::connect(plain, &QPlainTextEdit::textChanged, link, notify(textChanged_, id));
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
      QObject::connect(rich, &QTextEdit::textChanged, link, notify(textChanged_, id));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QObject::connect(combo, &QComboBox::activated, link, notify(selectionChanged_, id));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      QObject::connect(list, &QListWidget::itemSelectionChanged, link,
                       notify(selectionChanged_, id));
    }
    widget->installEventFilter(link);
  }
  // Deleted by someone else (its owner window went): clean up as destroyed.
  QObject::connect(root, &QObject::destroyed, link, [this] { TearDown(Removal::kAlreadyGone); });
}

void Dialog::PlaceInitialFocus() {
  QWidget* root = root_.data();
  // The focus chain is a ring, so reaching the root again means that no widget fits.
  for (QWidget* next = root->nextInFocusChain(); next != nullptr && next != root;
       next = next->nextInFocusChain()) {
    // The chain belongs to the whole window, so a page must skip widgets outside itself.
    // Visibility is asked relative to the root because the root itself is usually not shown yet;
    // isVisible() would reject them all.
    if (root->isAncestorOf(next) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
        next->isVisibleTo(root)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void Dialog::TearDown(Removal removal) {
  // OnDestroy runs first, while the window (when still alive) and its id can
  // be used; a second DestroyWindow from inside it is refused.
  tearingDown_ = true;
  OnDestroy();
  OnWindowTeardown();
  QWidget* root = removal == Removal::kAlreadyGone ? nullptr : root_.data();
  // A typed password must not outlive its window in memory that is let go.
  if (root != nullptr) {
    for (QLineEdit* line : root->findChildren<QLineEdit*>()) {
      if (Edit field(line); field.IsPasswordField()) field.WipeText();
    }
  }
  link_.reset();
  root_ = nullptr;
  windowId_ = 0;
  ended_ = true;
  tearingDown_ = false;
  if (root != nullptr) {
    if (auto* window = dynamic_cast<DialogWindow*>(root)) window->SetOwner(nullptr);
    MarkDestroyed(root);
    root->hide();
    if (removal == Removal::kNow) {
      delete root;
    } else {
      root->deleteLater();
    }
  }
  if (releaseOnDestroy_ && !inModal_) delete this;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  // done() does not pass through DialogWindow's accept or reject, so no further command is sent.
  // The window is only hidden; EndModal or DestroyWindow removes it.
  if (QDialog* window = modalWindow()) window->done(result);
}

bool Dialog::DestroyWindow() {
  if (!root_ || tearingDown_) return false;
  TearDown(Removal::kLater);
  return true;
}

// True means only that a window was there; ids noted as missing during the exchange do not change
// the answer.
bool Dialog::UpdateData(bool save) {
  if (!root_) return false;
  DataExchange exchange(*this, save);
  DoDataExchange(exchange);
  return true;
}

bool Dialog::SendCommand(int id) {
  if (!root_) return false;
  return OnCommand(id);
}

bool Dialog::PostCommand(int id) {
  if (!link_) return false;
  // True means queued, not handled. With link_ as the context, Qt drops the call if the window is
  // torn down first.
  return QMetaObject::invokeMethod(
      link_.get(), [this, id] { SendCommand(id); }, Qt::QueuedConnection);
}

NativeWindow Dialog::GetWindow() const {
  // Live: closing a window destroys its native window, and showing it again
  // makes a new one. The id kept at creation serves OnDestroy after someone
  // else deleted the widget.
  return root_ ? WindowOf(root_.data()) : windowId_;
}

bool Dialog::IsWindow() const { return !root_.isNull(); }

bool Dialog::ShowWindow(bool show) {
  if (!root_) return false;
  root_->setVisible(show);
  return true;
}

std::wstring Dialog::GetWindowText() const {
  if (root_ && root_->isWindow()) return root_->windowTitle().toStdWString();
  return caption_.value_or(std::wstring());
}

void Dialog::SetWindowText(const std::wstring& caption) {
  // Kept even when a window exists, so the next creation uses it again.
  caption_ = caption;
  if (root_ && root_->isWindow()) root_->setWindowTitle(QString::fromStdWString(caption));
}

QWidget* Dialog::widget() const { return root_.data(); }

QWidget* Dialog::FindWidget(int id) const {
  if (!root_ || id == 0) return nullptr;
  return root_->findChild<QWidget*>(QString::fromStdString(ControlObjectName(id)));
}

RadioGroup Dialog::GetRadioGroup(int firstId) const {
  std::vector<QAbstractButton*> buttons;
  // The run ends at the first id that is not a radio button. With radios 10, 11 and 12 and a label
  // 13, starting at 10 gives three buttons. Two groups with adjoining ids would be read as one.
  for (int id = firstId;; ++id) {
    auto* radio = qobject_cast<QRadioButton*>(FindWidget(id));
    if (radio == nullptr) break;
    buttons.push_back(radio);
  }
  return RadioGroup(std::move(buttons));
}

std::vector<Control> Dialog::ChildControls() const {
  std::vector<Control> controls;
  if (!root_) return controls;
  for (QWidget* widget : root_->findChildren<QWidget*>()) {
    if (!IsInnerPart(widget, root_)) controls.emplace_back(widget);
  }
  return controls;
}

// A later registration for the same id replaces the earlier one, and an empty handler counts as
// none in Dispatch.
void Dialog::OnClicked(int id, Handler handler) { clicked_[id] = std::move(handler); }
void Dialog::OnTextChanged(int id, Handler handler) { textChanged_[id] = std::move(handler); }
void Dialog::OnSelectionChanged(int id, Handler handler) {
  selectionChanged_[id] = std::move(handler);
}
void Dialog::OnFocusGained(int id, Handler handler) { focusGained_[id] = std::move(handler); }

bool Dialog::Dispatch(const std::map<int, Handler>& handlers, int id) {
  auto found = handlers.find(id);
  if (found == handlers.end() || !found->second) return false;
  // A copy: the handler may delete the dialog, and with it this map.
  Handler handler = found->second;
  handler();
  return true;
}

common::Status Dialog::OnCreate() { return common::Status::Ok(); }

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
  // Fails only when there is no window. An override that validates input has to do so before it
  // calls EndDialog.
  if (!UpdateData(true)) return;
  EndDialog(kResultOk);
}

void Dialog::OnCancel() { EndDialog(kResultCancel); }

bool Dialog::OnCommand(int id) {
  // Handlers come first, so one registered for id 1 runs instead of OnOK, and the dialog then
  // stays open unless that handler ends it.
  if (Dispatch(clicked_, id)) return true;
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  return false;
}

void Dialog::OnDestroy() {}

}  // namespace ui
