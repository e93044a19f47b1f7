#pragma once
// Which window the user works in, kept once for both window layers. A
// window becomes active when it is shown first, when the program selects a
// control of it and when the user acts on it; it stops being active when
// the user turns to another window or program, or when it closes. The
// window that becomes active, and only then, hears the gain-focus event
// (kEventGainFocus); Copy reads the list holding the focus in the active
// window.

#include "ui/window_layer.h"

namespace rt::ui {

class ActiveWindow {
 public:
  // window is active now: true when it was not before, so that it gains
  // the focus.
  bool activate(WindowId window) {
    if (window == active_) return false;
    active_ = window;
    return true;
  }
  // window is active no more (the user turned elsewhere, or it closed).
  void deactivate(WindowId window) {
    if (window == active_) active_ = 0;
  }
  // 0 when no window of the program is active.
  WindowId current() const { return active_; }

 private:
  WindowId active_ = 0;
};

}  // namespace rt::ui
