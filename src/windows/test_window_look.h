#pragma once
// The look the program's test windows share: a fixed dialog frame with a
// system menu, a grey ground and 8-point "MS Sans Serif", whose dialog
// units place their controls. Each window adds its controls and whatever
// else it needs.

#include <string>

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition testWindowLook(rt::ui::WindowKind kind, std::string caption, int width,
                                        int height);

}  // namespace lumo
