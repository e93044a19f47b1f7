#include "runtime/qt/lane_painting.h"

#include <QBrush>
#include <QImage>
#include <array>

#include "ui/lane_styles.h"

namespace rt::qt {
namespace {

Qt::BrushStyle brushStyle(ui::LanePattern pattern) {
  switch (pattern) {
    case ui::LanePattern::Solid: return Qt::SolidPattern;
    case ui::LanePattern::Dense: return Qt::Dense4Pattern;
    case ui::LanePattern::Diagonal: return Qt::BDiagPattern;
    case ui::LanePattern::Cross: return Qt::DiagCrossPattern;
    case ui::LanePattern::Horizontal: return Qt::HorPattern;
  }
  return Qt::SolidPattern;
}

// A style's fill, drawn once into a tile as wide as the patterns repeat, so
// that a segment costs one fill however often the lanes are drawn.
const QBrush& styledBrush(int style) {
  constexpr int kPatternPeriod = 8;
  static std::array<QBrush, ui::kLaneStyles> brushes;
  QBrush& brush = brushes[static_cast<std::size_t>(style % ui::kLaneStyles)];
  if (brush.style() == Qt::NoBrush) {
    const ui::LaneStyle s = ui::laneStyle(style);
    const QColor colour(s.colour.red, s.colour.green, s.colour.blue);
    QImage tile(kPatternPeriod, kPatternPeriod, QImage::Format_RGB32);
    tile.fill(colour.lighter(170));
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), QBrush(colour, brushStyle(s.pattern)));
    painter.end();
    brush.setTextureImage(tile);
  }
  return brush;
}

}  // namespace

void paintStyled(QPainter& painter, const QRect& rect, int style) {
  painter.fillRect(rect, styledBrush(style));
}

}  // namespace rt::qt
