#pragma once
// The look the program's test windows share: a fixed dialog frame with a
// system menu, a grey ground and 8-point "MS Sans Serif", whose dialog
// units place their controls, and their push buttons. Each window adds its
// controls and whatever else it needs.

#include <string>

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition testWindowLook(rt::ui::WindowKind kind, std::string caption, int width,
                                        int height);

// Where a control stands in its window, in dialog units.
struct ControlPlace {
  int x = 0, y = 0, width = 0, height = 0;
};

// The height of the small push buttons above a test window's lists, in
// dialog units.
inline constexpr int kSmallButtonHeight = 14;

// A push button of a test window; key, when given, presses it wherever the
// focus is in its window (its text shows the key).
rt::ui::Control testButton(std::string label, std::string text, ControlPlace place,
                           std::string key = {});
// A list of a test window, with its column format; its text is its name
// for screen readers.
rt::ui::Control testList(std::string label, std::string text, ControlPlace place,
                         std::string format);

}  // namespace lumo
