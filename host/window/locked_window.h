// While the client is locked the main window is hidden; once the unlock
// window was cancelled, this small window stays on screen so the user can
// ask for the unlock window again or quit. It shows no settings and no user.
#pragma once

#include <QWidget>
#include <functional>

namespace host {

class LockedWindow : public QWidget {
 public:
  LockedWindow(std::function<void()> unlock, std::function<void()> quit);
};

}  // namespace host
