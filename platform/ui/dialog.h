// A dialog built from a template (ui/template_loader.h), run modally through
// the installed ui::Runtime or shown modeless. Derived dialogs override the
// hooks below, as on the desktop this client comes from: OnInitDialog,
// DoDataExchange, OnOK, OnCancel, OnCommand, OnDestroy.
//
// Commands: a click on a button with id N is command N. Command 1 (OK) and
// 2 (Cancel) go to OnOK / OnCancel unless a click handler is registered for
// them; any other command goes to its click handler. Escape and the close box
// are command 2. Notifications (click, text change, selection change, focus)
// are handlers registered by id; registration may come before the window
// exists. Everything runs on the UI thread.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "qlm/types.h"
#include "ui/control.h"
#include "ui/radio_group.h"
#include "ui/runtime.h"
#include "ui/template_loader.h"

class QDialog;
class QWidget;

namespace ui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

class DataExchange;
class DialogLink;

class Dialog {
 public:
  using Handler = std::function<void()>;

  // `parent` owns the window as its dialog (kept above it); 0 for none.
  explicit Dialog(int templateId, NativeWindow parent = 0);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  int templateId() const { return templateId_; }
  NativeWindow parentWindow() const { return parent_; }
  // Takes effect at the next creation.
  void SetParentWindow(NativeWindow parent) { parent_ = parent; }

  // Modeless: builds the window, runs OnCreate and OnInitDialog, and shows
  // it when `show`. Fails (nothing built) when the template is missing or
  // the window already exists.
  common::Status Create(bool show = true);
  // Modal: CurrentRuntime().RunModal(*this); the value given to EndDialog,
  // kResultFailed when the window could not be made.
  int DoModal();
  // Ends the modal run with `result` (a modeless dialog is only hidden).
  void EndDialog(int result);
  // Destroys the window: OnDestroy runs while it still exists; afterwards
  // IsWindow() is false and a dialog set to ReleaseOnDestroy deletes itself,
  // so the caller must not touch it after this returns.
  bool DestroyWindow();
  // Runs DoDataExchange; false when there is no window.
  bool UpdateData(bool save = true);
  // Runs command `id` now / from the event loop; false when there is no window.
  bool SendCommand(int id);
  bool PostCommand(int id);

  NativeWindow GetWindow() const;
  bool IsWindow() const;
  bool ShowWindow(bool show = true);
  // The caption; set before creation, it replaces the template's.
  std::wstring GetWindowText() const;
  void SetWindowText(const std::wstring& caption);

  // The root widget, nullptr when there is no window.
  QWidget* widget() const;
  QWidget* FindWidget(int id) const;
  template <class C = Control>
  C GetItem(int id) const {
    return C(FindWidget(id));
  }
  RadioGroup GetRadioGroup(int firstId) const;
  // Every control of the window with or without an id, in creation order,
  // without the toolkit's inner parts (a combo's list, a scroll bar).
  std::vector<Control> ChildControls() const;

  void OnClicked(int id, Handler handler);
  void OnTextChanged(int id, Handler handler);
  void OnSelectionChanged(int id, Handler handler);
  void OnFocusGained(int id, Handler handler);

  // For runtimes: BeginModal builds the window and initialises it without
  // showing it; modalWindow() is the QDialog to run; EndModal destroys the
  // window and answers the result.
  common::Status BeginModal();
  QDialog* modalWindow() const;
  bool IsEnded() const { return ended_; }
  int result() const { return result_; }
  int EndModal();

 protected:
  // The window exists, no control has been initialised; a failure destroys
  // it and fails the creation.
  virtual common::Status OnCreate();
  // Loads the fields into the controls. True lets the dialog put the focus
  // on its first control; false when it set the focus itself.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& exchange);
  // Saves the controls and ends with OK.
  virtual void OnOK();
  virtual void OnCancel();
  // Routes command `id` (see the top of this file); true when handled.
  virtual bool OnCommand(int id);
  virtual void OnDestroy();

  // A modeless dialog that owns itself: deleted after its window is destroyed.
  void ReleaseOnDestroy(bool release) { releaseOnDestroy_ = release; }
  // Builds the window inside `parentWidget` (a sheet's page).
  common::Status CreateWithin(QWidget* parentWidget);

 private:
  friend class DialogLink;

  // How the window is made: the template by default.
  virtual LoadedTemplate BuildWindow(QWidget* parentWidget);
  // Before the root widget goes (a sheet destroys its pages here).
  virtual void OnWindowTeardown() {}

  // How a torn-down window goes: deleted at once (the modal run is over),
  // from the event loop (DestroyWindow may come from one of its own
  // handlers), or already deleted by someone else.
  enum class Removal { kNow, kLater, kAlreadyGone };

  void Attach(QWidget* root);
  void PlaceInitialFocus();
  void TearDown(Removal removal);
  // Runs the handler registered for `id`; false when there is none.
  bool Dispatch(const std::map<int, Handler>& handlers, int id);

  int templateId_;
  NativeWindow parent_;
  QPointer<QWidget> root_;
  std::unique_ptr<DialogLink> link_;
  NativeWindow windowId_ = 0;
  std::optional<std::wstring> caption_;
  int result_ = kResultCancel;
  bool ended_ = false;
  bool inModal_ = false;
  bool releaseOnDestroy_ = false;
  bool tearingDown_ = false;
  std::map<int, Handler> clicked_;
  std::map<int, Handler> textChanged_;
  std::map<int, Handler> selectionChanged_;
  std::map<int, Handler> focusGained_;
};

}  // namespace ui
