// What a lock needs beyond showing and hiding single windows: the windows a
// window owns (its dialogs and message boxes, which stay on screen when
// only their owner is hidden), and a hold that keeps a window off the
// screen until it is released, for a window that is about to be shown while
// the client is locked. The runtimes and Dialog::Create do not show a held
// window; ShowHeldWindow releases and shows it.
#pragma once

#include <vector>

#include "qlm/types.h"

class QDialog;
class QWidget;

namespace ui {

// The visible windows that `owner` owns, at any depth, in creation order.
std::vector<NativeWindow> VisibleOwnedWindows(NativeWindow owner);
bool HoldHidden(NativeWindow window);
bool IsHeldHidden(const QWidget* widget);
// Releases a held window and shows it; shows any other window.
bool ShowHeldWindow(NativeWindow window);

// For runtimes: returns once `window` is shown again, finishes (done()) or
// goes, serving events meanwhile.
void WaitUntilShownOrFinished(QDialog& window);

}  // namespace ui
