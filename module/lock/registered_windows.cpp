/*
 * Hides the registered windows at lock and brings back at unlock those that were not hidden
 * before. HideAll sorts the live windows into visible and kept hidden and hides the visible ones
 * with what they own; ShowAll works from the two lists this leaves and then empties them. HideLate
 * and HoldUntilUnlock belong between these two calls, since HideAll starts by clearing both lists.
 */
#include "lock/registered_windows.h"

#include <algorithm>

#include "ui/native_window.h"
#include "ui/window_hold.h"

bool RegisteredWindows::Add(NativeWindow window) {
  if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) return false;
  windows_.push_back(window);
  return true;
}

void RegisteredWindows::Remove(NativeWindow window) {
  std::erase(windows_, window);
  if (auto kept = std::find(keptHidden_.begin(), keptHidden_.end(), window);
      kept != keptHidden_.end()) {
    keptHidden_.erase(kept);
  }
}

template <typename Visit>
void RegisteredWindows::WalkLive(Visit visit) {
  // Pruned first, so that visit is given no dead handle. The loop runs over windows_ itself, so
  // visit must not add or remove registered windows.
  std::erase_if(windows_, [](NativeWindow window) { return !ui::IsWindow(window); });
  for (NativeWindow window : windows_) visit(window);
}

void RegisteredWindows::HideAll() {
  keptHidden_.clear();
  hiddenWithOwner_.clear();
  // Sorted before anything is hidden: a registered dialog of a registered
  // sheet would otherwise look hidden by the user and stay hidden.
  std::vector<NativeWindow> visible;
  // With A and C visible and B hidden, visible gets A and C and keptHidden_ gets B, so ShowAll
  // later skips B alone.
  WalkLive([&](NativeWindow window) {
    (ui::IsWindowVisible(window) ? visible : keptHidden_).push_back(window);
  });
  for (NativeWindow window : visible) HideWithOwned(window);
}

void RegisteredWindows::ShowAll() {
  // Owners first, so that what they own comes back above them.
  WalkLive([this](NativeWindow window) {
    if (!IsKeptHidden(window)) ui::ShowHeldWindow(window);
  });
  for (NativeWindow owned : hiddenWithOwner_) ui::ShowWindow(owned);
  keptHidden_.clear();
  hiddenWithOwner_.clear();
}

void RegisteredWindows::HideLate(NativeWindow window) {
  if (ui::IsWindowVisible(window)) {
    HideWithOwned(window);
  } else {
    keptHidden_.push_back(window);
  }
}

// Unlike HideLate, this leaves a window that is not yet visible out of keptHidden_; listed there,
// it would be skipped by ShowAll and stay hidden after the unlock.
void RegisteredWindows::HoldUntilUnlock(NativeWindow window) {
  if (ui::IsWindowVisible(window)) {
    HideWithOwned(window);
  } else {
    ui::HoldHidden(window);
  }
}

void RegisteredWindows::HideWithOwned(NativeWindow window) {
  std::vector<NativeWindow> owned;
  for (NativeWindow each : ui::VisibleOwnedWindows(window)) {
    // A registered window is hidden and shown through its own entry in windows_, so it must not be
    // listed a second time as an owned one.
    if (IsRegistered(each)) continue;
    owned.push_back(each);
    hiddenWithOwner_.push_back(each);
  }
  // The innermost first: a message box before the dialog it stands on.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) ui::HideWindow(*it);
  ui::HideWindow(window);
}

bool RegisteredWindows::IsRegistered(NativeWindow window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

bool RegisteredWindows::IsKeptHidden(NativeWindow window) const {
  return std::find(keptHidden_.begin(), keptHidden_.end(), window) != keptHidden_.end();
}
