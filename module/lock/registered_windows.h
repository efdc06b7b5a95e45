// The windows that disappear while the client is locked, and which of them
// were hidden already when the lock took effect (those stay hidden at
// unlock). The dialogs and message boxes a registered window owns go and
// come back with it. Handles are native window ids; one that no longer names
// a window is dropped when the lock takes effect or ends. UI thread only.
#pragma once

#include <vector>

#include "qlm/types.h"

class RegisteredWindows {
 public:
  // Appends `window` unless it is registered already; false then.
  bool Add(NativeWindow window);
  // Every occurrence from the registered windows, the first from the kept-hidden list.
  void Remove(NativeWindow window);

  // On lock: hides the visible windows and remembers the hidden ones.
  void HideAll();
  // On unlock: shows every window that was not hidden before the lock.
  void ShowAll();
  // A window registered while locked: hidden when visible, else kept hidden.
  void HideLate(NativeWindow window);
  // A window registered while locked that is about to be shown: held off
  // the screen (or hidden) and shown at unlock.
  void HoldUntilUnlock(NativeWindow window);

  const std::vector<NativeWindow>& windows() const { return windows_; }
  const std::vector<NativeWindow>& keptHidden() const { return keptHidden_; }

 private:
  bool IsKeptHidden(NativeWindow window) const;
  bool IsRegistered(NativeWindow window) const;
  // Hides `window` and the windows it owns that are not registered
  // themselves, remembering those to show again.
  void HideWithOwned(NativeWindow window);
  // Drops handles that no longer name a window, then visits the rest in order.
  template <typename Visit>
  void WalkLive(Visit visit);

  std::vector<NativeWindow> windows_;
  std::vector<NativeWindow> keptHidden_;
  // Owned windows hidden with their owner, in the order they were made.
  std::vector<NativeWindow> hiddenWithOwner_;
};
