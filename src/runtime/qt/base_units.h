#pragma once
// A font's base units in pixels, from its real metrics: the average width
// of the 52 letters "A".."Z", "a".."z" as (their width / 26 + 1) / 2, and
// the character height. Dialog units are fractions of them.

#include <QFont>

namespace rt::qt {

struct BaseUnits {
  int width = 0;
  int height = 0;
};
BaseUnits baseUnits(const QFont& font);

}  // namespace rt::qt
