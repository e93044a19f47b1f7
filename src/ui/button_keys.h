#pragma once
// Buttons with a key of their own: pressing the key anywhere in the button's
// window, with no Ctrl, Alt or Meta held, presses the button. Keys are named
// as Qt's portable key texts name them ("A", "1", "Backspace"), which both
// window layers compare.

#include <string_view>
#include <vector>

#include "ui/window_definition.h"

namespace rt::ui {

// The number (1-based) of the button among controls whose key is key; 0
// when none has it.
int buttonForKey(const std::vector<Control>& controls, std::string_view key);

}  // namespace rt::ui
