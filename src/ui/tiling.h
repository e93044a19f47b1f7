#pragma once
// Where "Tile", "Cascade" and "Arrange Icons" put the frame's child
// windows, and where a child window that opens or is placed stands so that
// it is seen whole. Both window layers call these, each in its own measure
// (pixels on screen, dialog units in memory), on the windows' outer
// rectangles within the frame's area.

#include <cstddef>
#include <vector>

#include "ui/placement.h"

namespace rt::ui {

// Tile and Cascade move the child windows that are shown and not minimised,
// in opening order; a maximised one is restored first. Minimised windows keep
// their place.
enum class Arranging { Stays, Moves, RestoredAndMoves };
Arranging arranging(const WindowState& state, bool shown);

// count places across area, left to right, with no gap or overlap. The width
// is shared out evenly; when it does not divide, the leftmost windows get one
// more each. An area narrower than count leaves the last ones no width.
std::vector<Geometry> tileSideBySide(const Geometry& area, std::size_t count);

// The n-th window's top left corner under "Cascade": from the area's corner,
// each window step further down and right than the one before, at its own
// size, the later ones on top.
struct Corner {
  int x = 0, y = 0;
  bool operator==(const Corner&) const = default;
};
Corner cascadeCorner(const Geometry& area, std::size_t n, int step);

// Where "Arrange Icons" puts the minimised child windows, of these sizes
// (width and height of each, in opening order): in rows along the bottom of
// area, left to right, each row above the one before when a window no
// longer fits beside the others.
std::vector<Corner> iconCorners(const Geometry& area, const std::vector<Geometry>& sizes);

// Where a child window at window stands so that it is seen whole: moved
// into area by no more than it takes, where it fits; where it does not, its
// top left corner (caption and system menu) at the area's. An empty area
// (not laid out yet) moves nothing. The size never changes.
Geometry keptWhole(const Geometry& window, const Geometry& area);

// The cascade step, in the children's dialog units: about a caption's height.
inline constexpr int kCascadeStep = 12;

}  // namespace rt::ui
