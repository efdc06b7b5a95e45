#include "ui/runtime.h"

#include "ui/qt_runtime.h"

namespace ui {
namespace {

// The one runtime object of the process; the toolkit library owns it, so a
// plug-in that is unloaded leaves nothing behind.
struct Installed {
  QtRuntime desktop;
  std::unique_ptr<Runtime> replacement;
};

Installed& State() {
  static Installed state;
  return state;
}

}  // namespace

std::optional<std::wstring> Runtime::ChooseFolder(const FolderRequest&) { return std::nullopt; }

Runtime& CurrentRuntime() {
  Installed& state = State();
  if (state.replacement) return *state.replacement;
  return state.desktop;
}

void InstallRuntime(std::unique_ptr<Runtime> runtime) { State().replacement = std::move(runtime); }

int MessageBox(NativeWindow owner, const std::wstring& text, const std::wstring& caption,
               unsigned style) {
  return CurrentRuntime().ShowMessage(MessageRequest{owner, text, caption, style});
}

}  // namespace ui
