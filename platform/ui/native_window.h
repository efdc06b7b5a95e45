// Operations on a window named by its native id (Qt's WId), for code that
// holds only a NativeWindow. Every operation is false when the id names no
// live window (or when the process has no QApplication). Closing a window
// destroys its native window, so its id stops resolving; shown again, the
// widget gets a new id.
#pragma once

#include "qlm/types.h"

class QWidget;

namespace ui {

bool IsWindow(NativeWindow window);
bool ShowWindow(NativeWindow window);
bool HideWindow(NativeWindow window);
bool IsWindowVisible(NativeWindow window);
// A queued close(), handled from the event loop (a posted close message).
bool PostClose(NativeWindow window);
// close() at once, as a sent close message.
bool SendClose(NativeWindow window);
// Restores a minimised window, shows it, raises it and activates it.
bool BringToFront(NativeWindow window);
// Switches the stays-on-top hint without moving, resizing or recreating the
// window, so its id stays valid.
bool SetTopmost(NativeWindow window, bool topmost);
bool IsTopmost(NativeWindow window);
bool CenterOnScreen(NativeWindow window);

// The live widget behind `window`, or nullptr. A window that is being
// destroyed (DestroyWindow() waits for the event loop to delete it) no
// longer resolves.
QWidget* ResolveWindow(NativeWindow window);
// The id of `widget`'s top-level window; creates its native window if needed.
NativeWindow WindowOf(QWidget* widget);
// Marks `widget` as destroyed for ResolveWindow before it is deleted.
void MarkDestroyed(QWidget* widget);

}  // namespace ui
