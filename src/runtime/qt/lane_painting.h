#pragma once
// How the lanes control draws a state's style (ui/lane_styles.h): its pattern
// in its colour on a pale ground of the same colour, so that both tell the
// style, and the space around its texts.

#include <QPainter>
#include <QRect>

namespace rt::qt {

// Space around a lane's or a legend entry's text, in pixels.
inline constexpr int kLanePadding = 2;

// Fills rect in style's colour and pattern. Display thread only.
void paintStyled(QPainter& painter, const QRect& rect, int style);

}  // namespace rt::qt
