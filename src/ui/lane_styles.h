#pragma once
// How a style of a lane's segments is drawn: a colour and a pattern, so that
// styles stay apart for readers who cannot tell the colours apart, and in
// print. The lane source names its styles (lane_source.h); both window
// layers draw and describe them from there.

#include <string_view>

#include "ui/line_tones.h"

namespace rt::ui {

enum class LanePattern {
  Solid,
  Dense,
  Diagonal,
  Cross,
  Horizontal,
  Vertical,
  Grid,
  ReverseDiagonal,
  Sparse,
  Heavy,
  Faint,
  Count
};
inline constexpr int kLanePatterns = static_cast<int>(LanePattern::Count);

struct LaneStyle {
  Rgb colour;
  LanePattern pattern = LanePattern::Solid;
  std::string_view patternName;  // as a screen reader says it
  bool operator==(const LaneStyle&) const = default;
};

}  // namespace rt::ui
