#include "window/gui_application.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/exit_codes.h"

namespace host {
namespace {

constexpr const char* kHowToGetOne =
    "run it in a desktop session, under Xvfb (xvfb-run), or with QT_QPA_PLATFORM=offscreen";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// What Qt says while the application is being made: held back, because a
// failure replaces it with one line of ours.
struct Startup {
  const char* command = "";
  QtMessageHandler previous = nullptr;
  std::vector<std::pair<QtMsgType, std::string>> held;
};
Startup* startup = nullptr;

void HoldOrFail(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtFatalMsg) {
    startup->held.emplace_back(type, text.toStdString());
    return;
  }
  // The first thing Qt said is its reason ("could not connect to display :1").
  const std::string reason = startup->held.empty() ? std::string() : startup->held.front().second;
  std::fprintf(stderr, "qlm-host: %s: cannot open the display%s%s; %s\n", startup->command,
               reason.empty() ? "" : ": ", reason.c_str(), kHowToGetOne);
  std::_Exit(kExitFailure);
}

}  // namespace

std::optional<std::string> MissingDisplay() {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return std::nullopt;
  return std::string("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
}

std::unique_ptr<QApplication> OpenGuiApplication(int& argc, char** argv, const char* command,
                                                 std::ostream& err) {
  if (std::optional<std::string> missing = MissingDisplay()) {
    err << "qlm-host: " << command << ": " << *missing << "; " << kHowToGetOne << '\n';
    return nullptr;
  }
  Startup state;
  state.command = command;
  startup = &state;
  state.previous = qInstallMessageHandler(HoldOrFail);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(state.previous);
  startup = nullptr;
  // It worked after all: what Qt said goes out as it would have.
  for (const auto& [type, text] : state.held) {
    if (state.previous != nullptr) {
      state.previous(type, QMessageLogContext(), QString::fromStdString(text));
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
  return application;
}

}  // namespace host
