#include "ui/lane_styles.h"

#include <array>

namespace rt::ui {
namespace {

// Colours far apart in hue and lightness; each pattern differs from the rest.
constexpr std::array<LaneStyle, kLaneStyles> kStyles = {{
    {{0x2e, 0x7d, 0x32}, LanePattern::Solid, "liso"},
    {{0xc6, 0x28, 0x28}, LanePattern::Cross, "cuadriculado"},
    {{0x15, 0x65, 0xc0}, LanePattern::Diagonal, "rayado"},
    {{0xbd, 0xbd, 0xbd}, LanePattern::Dense, "punteado"},
    {{0xef, 0x6c, 0x00}, LanePattern::Horizontal, "a franjas"},
}};

}  // namespace

LaneStyle laneStyle(int style) {
  const int index = ((style % kLaneStyles) + kLaneStyles) % kLaneStyles;
  return kStyles[static_cast<std::size_t>(index)];
}

}  // namespace rt::ui
