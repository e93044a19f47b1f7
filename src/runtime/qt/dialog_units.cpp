/*
 * Turns a window definition's font into a Qt font, and converts between pixels and dialog units
 * using that font's base units, with integer arithmetic rounded to nearest.
 */
#include "runtime/qt/dialog_units.h"

#include <QFontDatabase>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "runtime/qt/stand_in_fonts.h"

namespace rt::qt {
namespace {

// value * numerator / denominator, rounded to nearest, halves away from zero.
int scale(int value, int numerator, int denominator) {
  // Widened to 64 bits so value * numerator cannot overflow an int.
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t rounded =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<int>(rounded);
}

}  // namespace

QFont windowFont(const ui::Font& font) {
  if (auto standIn = standInFont(font.face, font.points, font.weight)) return *standIn;
  QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  result.setFamily(QString::fromStdString(font.face));
  // A size or weight of zero or less keeps the system font's own.
  if (font.points > 0) result.setPointSize(font.points);
  if (font.weight > 0)
    result.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  return result;
}

DialogUnits::DialogUnits(const QFont& font) {
  const BaseUnits units = baseUnits(font);
  // At least 1, so toUnitsX and toUnitsY never divide by zero.
  averageWidth_ = std::max(1, units.width);
  charHeight_ = std::max(1, units.height);
}

int DialogUnits::toPixelsX(int units) const {
  // With averageWidth_ 7, 10 units give 70 / 4 = 17.5, so 18 pixels; toUnitsX(18) gives 72 / 7,
  // about 10.3, so 10.
  return scale(units, averageWidth_, 4);
}
int DialogUnits::toPixelsY(int units) const {
  return scale(units, charHeight_, 8);
}
int DialogUnits::toUnitsX(int pixels) const {
  return scale(pixels, 4, averageWidth_);
}
int DialogUnits::toUnitsY(int pixels) const {
  return scale(pixels, 8, charHeight_);
}

ui::Geometry DialogUnits::toUnits(const QRect& rect) const {
  return ui::Geometry{toUnitsX(rect.x()), toUnitsY(rect.y()), toUnitsX(rect.width()),
                      toUnitsY(rect.height())};
}

}  // namespace rt::qt
