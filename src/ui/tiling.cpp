#include "ui/tiling.h"

#include <algorithm>

namespace rt::ui {

bool movedByArranging(const WindowState& state, bool shown) {
  return shown && !state.minimized;
}

std::vector<Geometry> tileSideBySide(const Geometry& area, std::size_t count) {
  std::vector<Geometry> places;
  if (count == 0) return places;
  const auto width = static_cast<std::size_t>(std::max(0, area.width));
  const int share = static_cast<int>(width / count);
  const std::size_t wider = width % count;  // this many windows get one more
  int x = area.x;
  for (std::size_t i = 0; i < count; ++i) {
    const int w = share + (i < wider ? 1 : 0);
    places.push_back({x, area.y, w, std::max(0, area.height)});
    x += w;
  }
  return places;
}

Corner cascadeCorner(const Geometry& area, std::size_t n, int step) {
  const int offset = static_cast<int>(n) * step;
  return {area.x + offset, area.y + offset};
}

}  // namespace rt::ui
