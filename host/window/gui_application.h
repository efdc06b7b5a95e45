// The QApplication of the commands that show windows (window, settings,
// screenshot). Without a usable display Qt would abort the process with
// advice about reinstalling; these commands say what is missing instead
// and end with kExitFailure.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace host {

// Why no display can be opened, judged from the environment alone: none of
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set. nullopt when Qt may
// try.
std::optional<std::string> MissingDisplay();

// The application, or nullptr after one line on `err` naming `command`.
// When Qt cannot open the display it was given, the process ends here with
// kExitFailure: Qt gives no way back from that, and nothing has started yet.
std::unique_ptr<QApplication> OpenGuiApplication(int& argc, char** argv, const char* command,
                                                 std::ostream& err);

}  // namespace host
