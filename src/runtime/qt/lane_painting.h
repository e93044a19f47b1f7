#pragma once
// How the lanes control draws a style (ui/lane_styles.h): its pattern in its
// colour on a pale ground of the same colour, so that both tell the style,
// and the space around its texts.

#include <QBrush>
#include <vector>

#include "ui/lane_source.h"

namespace rt::qt {

// Space around a lane's or a legend entry's text, in pixels.
inline constexpr int kLanePadding = 2;

// The fills of a legend's styles, in its order: segment n's style is
// brushes[n]. Each is its pattern drawn once into a tile, so that a segment
// costs one fill however often the lanes are drawn. Display thread only.
using LaneBrushes = std::vector<QBrush>;
LaneBrushes legendBrushes(const std::vector<ui::LaneKey>& legend);

}  // namespace rt::qt
