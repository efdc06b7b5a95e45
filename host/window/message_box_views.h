// The message boxes of the module's dialogs as views of the screenshot
// command: each opens a dialog, types and clicks as a user would until the
// box comes up, and takes the box from the screen (what the display server
// shows, so that a box that never painted shows as such).
#pragma once

#include <QPixmap>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class HostSession;
class MainWindow;

// The names of the message box views, for the command line and its help.
const std::vector<std::string_view>& MessageBoxViews();
bool IsMessageBoxView(const std::string& target);
// A null picture when the box did not come up.
QPixmap CaptureMessageBoxView(const std::string& target, MainWindow& window, HostSession& session);

}  // namespace host
