#pragma once
// Which control takes the keyboard focus, decided once for both window
// layers: only a control the keys can act on (a push button, a list) ever
// holds it. A picture never does, so a window asked to select one gives the
// focus to the next control, in the order of the controls, that can act.

#include <vector>

#include "ui/window_definition.h"

namespace rt::ui {

// Whether a control of this kind can hold the keyboard focus.
bool takesFocus(ControlKind kind);

// The control (numbered from 1) that gets the focus when control is
// selected: control itself when it can take it, else the next one that can,
// wrapping round; 0 when no control of the window can.
int focusTarget(const std::vector<Control>& controls, int control);

// Where the focus is after the user clicks control (numbered from 1), with
// the focus on focusNow: a control that can hold the focus takes it; a
// click on anything else leaves it where it was. A button pressed by its
// key (button_keys.h) leaves the focus where it was too.
int focusAfterClick(const std::vector<Control>& controls, int control, int focusNow);

}  // namespace rt::ui
