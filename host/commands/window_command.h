// window and screenshot: the host with a QApplication and its main window,
// events delivered queued on the Qt loop.
#pragma once

#include <ostream>

#include "cli/cli.h"

namespace host {

// Runs the main window until Quit, then prints the --events lines on `out`.
// An exit code.
int RunWindowCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                     std::ostream& err);
// The same on the application that exists.
int ShowMainWindow(const HostOptions& options, std::ostream& out, std::ostream& err);

// Builds the view named by options.screenshot, shows it, lets it paint and
// saves it as PNG to options.outputPath. An exit code. The lock that the
// locked views need uses a password held in memory only.
int RunScreenshotCommand(const HostOptions& options, int& argc, char** argv, std::ostream& err);

}  // namespace host
