// settings: the module's settings sheet on its own, on a QApplication with
// events delivered queued on the Qt loop; and the settings views of the
// screenshot command.
#pragma once

#include <QPixmap>
#include <ostream>
#include <string>

#include "cli/cli.h"

namespace host {

class MainWindow;

// Logs the --user in, opens the sheet modally at options.page and returns
// when it closes; then the --events lines on `out`. kExitFailure when no
// sheet opened (the settings password was not given, or no page applies);
// kExitUsage, with the sheet not shown, when it has no page options.page.
int RunSettingsCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                       std::ostream& err);
// The same on the application that exists. For the run it puts a runtime of
// its own over the desktop's (ui/runtime.h): no other may be installed.
int ShowSettings(const HostOptions& options, std::ostream& out, std::ostream& err);

// Whether `target` names one of the settings views of the screenshot command.
bool IsSettingsView(const std::string& target);
// Opens the view over `window` (the sheet at `page`), grabs it once it is
// painted and closes it again (as Cancel); a null picture when it did not open.
QPixmap CaptureSettingsView(const std::string& target, int page, MainWindow& window);

}  // namespace host
