/*
 * Pure geometry for the frame's child windows: which ones Tile and Cascade move, even tile shares,
 * cascade offsets, icon rows, and keeping a window inside the area.
 */
#include "ui/tiling.h"

#include <algorithm>

namespace rt::ui {

Arranging arranging(const WindowState& state, bool shown) {
  if (!shown || state.minimized) return Arranging::Stays;
  return state.maximized ? Arranging::RestoredAndMoves : Arranging::Moves;
}

std::vector<Geometry> tileSideBySide(const Geometry& area, std::size_t count) {
  std::vector<Geometry> places;
  if (count == 0) return places;
  // A negative width counts as zero, so every place then gets width 0.
  const auto width = static_cast<std::size_t>(std::max(0, area.width));
  const int share = static_cast<int>(width / count);
  // For width 10 over 3 windows, share is 3 and one is wider, giving widths 4, 3 and 3 at offsets
  // 0, 4 and 7.
  const std::size_t wider = width % count;  // this many windows get one more
  int x = area.x;
  for (std::size_t i = 0; i < count; ++i) {
    const int w = share + (i < wider ? 1 : 0);
    places.push_back({x, area.y, w, std::max(0, area.height)});
    x += w;
  }
  return places;
}

namespace {

// One axis of keptWhole: the start of a span of length size within the span
// from areaStart of length areaSize.
int keptWithin(int start, int size, int areaStart, int areaSize) {
  // A span at least as long as the area starts at the area's start.
  if (size >= areaSize) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaSize - size);
}

}  // namespace

Geometry keptWhole(const Geometry& window, const Geometry& area) {
  if (area.width <= 0 || area.height <= 0) return window;
  Geometry kept = window;
  kept.x = keptWithin(window.x, window.width, area.x, area.width);
  kept.y = keptWithin(window.y, window.height, area.y, area.height);
  return kept;
}

Corner cascadeCorner(const Geometry& area, std::size_t n, int step) {
  const int offset = static_cast<int>(n) * step;
  return {area.x + offset, area.y + offset};
}

std::vector<Corner> iconCorners(const Geometry& area, const std::vector<Geometry>& sizes) {
  std::vector<Corner> corners;
  int x = 0;
  int bottom = area.y + area.height;
  int rowHeight = 0;
  for (const Geometry& size : sizes) {
    // The x > 0 test keeps at least one window per row, even one wider than the area.
    if (x > 0 && x + size.width > area.width) {
      // Rows stack upward: the next row's bottom is the top of the previous row's tallest window.
      bottom -= rowHeight;
      x = 0;
      rowHeight = 0;
    }
    corners.push_back({area.x + x, bottom - size.height});
    x += size.width;
    rowHeight = std::max(rowHeight, size.height);
  }
  return corners;
}

}  // namespace rt::ui
