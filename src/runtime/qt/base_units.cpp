/*
 * Works out a font's base units in pixels from its measured metrics.
 */
#include "runtime/qt/base_units.h"

#include <QFontMetrics>
#include <QString>

namespace rt::qt {

BaseUnits baseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Worked example: if the 52 letters measure 364 px, 364 / 26 = 14 and (14 + 1) / 2 = 7, so the
  // width is 7.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace rt::qt
