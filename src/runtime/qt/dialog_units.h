#pragma once
// A window's dialog units, from the real metrics of its font: one horizontal
// unit is a quarter of the average character width, one vertical unit an
// eighth of the character height. Converts both ways, rounding to nearest.

#include <QFont>
#include <QRect>

#include "runtime/qt/base_units.h"
#include "ui/placement.h"
#include "ui/window_definition.h"

namespace rt::qt {

// The Qt font for a definition's font. The classic faces Linux lacks
// ("MS Sans Serif", "System", "Helv") and an empty face become installed
// fonts with the same base units (see stand_in_fonts.h); any other face is
// taken as named, at the size asked for.
QFont windowFont(const ui::Font& font);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int toPixelsX(int units) const;
  int toPixelsY(int units) const;
  int toUnitsX(int pixels) const;
  int toUnitsY(int pixels) const;

  ui::Geometry toUnits(const QRect& rect) const;

 private:
  int averageWidth_;  // of the font's base units, at least 1
  int charHeight_;
};

}  // namespace rt::qt
