#pragma once
// How each style of a lane's segments is drawn, decided once for both window
// layers: a colour and a pattern, so that states stay apart for readers who
// cannot tell the colours apart, and in print.

#include <string_view>

#include "ui/line_tones.h"

namespace rt::ui {

enum class LanePattern { Solid, Dense, Diagonal, Cross, Horizontal };

struct LaneStyle {
  Rgb colour;
  LanePattern pattern = LanePattern::Solid;
  std::string_view patternName;  // as a screen reader says it
};

inline constexpr int kLaneStyles = 5;

// Styles beyond kLaneStyles repeat from the first.
LaneStyle laneStyle(int style);

}  // namespace rt::ui
