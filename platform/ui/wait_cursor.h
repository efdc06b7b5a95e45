// The busy cursor over the whole application while the object lives, for
// work that blocks the UI thread for a noticeable time. Nothing without a
// QApplication.
#pragma once

namespace ui {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace ui
