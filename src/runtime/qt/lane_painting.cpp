/*
 * Turns a legend's styles into brushes: each pattern maps to a Qt brush style, drawn once in the
 * full colour over a lighter tint of it into a small tile used as the brush's texture.
 */
#include "runtime/qt/lane_painting.h"

#include <QImage>
#include <QPainter>

namespace rt::qt {
namespace {

Qt::BrushStyle brushStyle(ui::LanePattern pattern) {
  switch (pattern) {
    case ui::LanePattern::Solid: return Qt::SolidPattern;
    case ui::LanePattern::Dense: return Qt::Dense4Pattern;
    case ui::LanePattern::Diagonal: return Qt::BDiagPattern;
    case ui::LanePattern::Cross: return Qt::DiagCrossPattern;
    case ui::LanePattern::Horizontal: return Qt::HorPattern;
    case ui::LanePattern::Vertical: return Qt::VerPattern;
    case ui::LanePattern::Grid: return Qt::CrossPattern;
    case ui::LanePattern::ReverseDiagonal: return Qt::FDiagPattern;
    case ui::LanePattern::Sparse: return Qt::Dense6Pattern;
    case ui::LanePattern::Heavy: return Qt::Dense2Pattern;
    case ui::LanePattern::Faint: return Qt::Dense7Pattern;
    case ui::LanePattern::Count: break;
  }
  // Reached for Count or a value outside the enum, so every style still gets a fill.
  return Qt::SolidPattern;
}

// A style's fill, drawn once into a tile as wide as the patterns repeat, so
// that a segment costs one fill however often the lanes are drawn.
QBrush styledBrush(const ui::LaneStyle& style) {
  // Qt's pattern brushes repeat every eight pixels, so a tile this size wraps without a seam.
  constexpr int kPatternPeriod = 8;
  const QColor colour(style.colour.red, style.colour.green, style.colour.blue);
  QImage tile(kPatternPeriod, kPatternPeriod, QImage::Format_RGB32);
  // The ground is the style's colour made lighter, so the pattern drawn over it in the full colour
  // stays visible.
  tile.fill(colour.lighter(170));
  QPainter painter(&tile);
  painter.fillRect(tile.rect(), QBrush(colour, brushStyle(style.pattern)));
  // The painter is ended before the image is used as a texture.
  painter.end();
  QBrush brush;
  brush.setTextureImage(tile);
  return brush;
}

}  // namespace

LaneBrushes legendBrushes(const std::vector<ui::LaneKey>& legend) {
  LaneBrushes brushes;
  // One brush per key, in legend order, so a segment's style index picks its brush.
  for (const ui::LaneKey& key : legend) brushes.push_back(styledBrush(key.style));
  return brushes;
}

}  // namespace rt::qt
