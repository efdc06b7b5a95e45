// A ui::Runtime that answers every message box with OK and records it, and
// refuses modal dialogs. Installed for the life of the object.
#pragma once

#include <memory>
#include <vector>

#include "ui/runtime.h"

namespace settings_test {

class RecordingRuntime : public ui::Runtime {
 public:
  int ShowMessage(const ui::MessageRequest& request) override {
    messages.push_back(request);
    return ui::kResultOk;
  }
  int RunModal(ui::Dialog&) override { return ui::kResultCancel; }

  std::vector<ui::MessageRequest> messages;
};

// Installs a RecordingRuntime and restores the default one when it goes.
class RecordingRuntimeScope {
 public:
  RecordingRuntimeScope() {
    auto runtime = std::make_unique<RecordingRuntime>();
    runtime_ = runtime.get();
    ui::InstallRuntime(std::move(runtime));
  }
  ~RecordingRuntimeScope() { ui::InstallRuntime(nullptr); }
  RecordingRuntimeScope(const RecordingRuntimeScope&) = delete;
  RecordingRuntimeScope& operator=(const RecordingRuntimeScope&) = delete;

  RecordingRuntime& runtime() { return *runtime_; }

 private:
  RecordingRuntime* runtime_;
};

}  // namespace settings_test
