/*
 * Decides focus from the kinds of a window's controls, numbered from 1: images and lanes never
 * take it, and every other kind does.
 */
#include "ui/keyboard_focus.h"

namespace rt::ui {

bool takesFocus(ControlKind kind) {
  return kind != ControlKind::Image && kind != ControlKind::Lanes;
}

int focusTarget(const std::vector<Control>& controls, int control) {
  const int count = static_cast<int>(controls.size());
  if (control < 1 || control > count) return 0;
  for (int step = 0; step < count; ++step) {
    // Walks from control onward and wraps round: with four controls and control 3, it tries 3, 4,
    // 1, 2.
    const int candidate = (control - 1 + step) % count + 1;
    if (takesFocus(controls[static_cast<std::size_t>(candidate - 1)].kind)) return candidate;
  }
  return 0;
}

int focusAfterClick(const std::vector<Control>& controls, int control, int focusNow) {
  const bool known = control >= 1 && control <= static_cast<int>(controls.size());
  return known && takesFocus(controls[static_cast<std::size_t>(control - 1)].kind) ? control
                                                                                   : focusNow;
}

}  // namespace rt::ui
