#include "lock/registered_windows.h"

#include <algorithm>

#include "ui/native_window.h"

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
  std::erase_if(windows_, [](NativeWindow window) { return !ui::IsWindow(window); });
  for (NativeWindow window : windows_) visit(window);
}

void RegisteredWindows::HideAll() {
  keptHidden_.clear();
  WalkLive([this](NativeWindow window) { HideLate(window); });
}

void RegisteredWindows::ShowAll() {
  WalkLive([this](NativeWindow window) {
    if (!IsKeptHidden(window)) ui::ShowWindow(window);
  });
  keptHidden_.clear();
}

void RegisteredWindows::HideLate(NativeWindow window) {
  if (ui::IsWindowVisible(window)) {
    ui::HideWindow(window);
  } else {
    keptHidden_.push_back(window);
  }
}

bool RegisteredWindows::IsKeptHidden(NativeWindow window) const {
  return std::find(keptHidden_.begin(), keptHidden_.end(), window) != keptHidden_.end();
}
