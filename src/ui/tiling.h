#pragma once
// Where "Tile" puts the frame's child windows: side by side in one row that
// fills the client area, each as high as the area, in the order given. Both
// window layers call this, each in its own measure (pixels, dialog units).

#include <cstddef>
#include <vector>

#include "ui/placement.h"

namespace rt::ui {

// count places across area, left to right, with no gap or overlap. The width
// is shared out evenly; when it does not divide, the leftmost windows get one
// more each. An area narrower than count leaves the last ones no width.
std::vector<Geometry> tileSideBySide(const Geometry& area, std::size_t count);

}  // namespace rt::ui
